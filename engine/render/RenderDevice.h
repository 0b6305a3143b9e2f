#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/Rgba8.h"
#include "engine/render/PixelImage.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Texture.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Window;

namespace engine {

class RenderDeviceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct WindowOptions {
  std::string title = "Vantaro";
  // The canvas the game draws on; the window shows it scaled to fit, letterboxed.
  int logicalWidth = 720;
  int logicalHeight = 1280;
  bool vsync = true;
  bool fullscreen = false;
};

struct HeadlessOptions {
  // Size of the in-memory picture, in pixels.
  int width = 720;
  int height = 1280;
  // The canvas the game draws on; 0 means the same as the picture. A different size is
  // scaled to fit and letterboxed exactly as a window would be.
  int logicalWidth = 0;
  int logicalHeight = 0;
};

// The one drawing API. A window and an in-memory picture are two backends over the same
// SDL renderer code, so a headless screenshot shows what a player sees.
//
// All drawing coordinates are logical screen pixels (origin top-left, y down) of the
// logical canvas. Main thread only. Textures made here must be destroyed before it.
//
// Drawing calls are recorded and carried out at Present (or earlier, when ReadPixels
// needs the picture or a texture in use is about to go). A frame whose recording is
// exactly the one last shown, with the same textures, is not drawn or presented again:
// the picture on screen is already that frame. Textures never change after they are
// made, so equal texture ids mean equal pictures. Invalidate forces the next frame out.
class RenderDevice {
 public:
  // Opens a resizable, high-DPI aware window. Throws RenderDeviceError when there is no
  // display or no renderer.
  [[nodiscard]] static std::unique_ptr<RenderDevice> CreateWindowed(const WindowOptions& options = {});
  // Needs no display at all. Throws RenderDeviceError on a bad size.
  [[nodiscard]] static std::unique_ptr<RenderDevice> CreateHeadless(const HeadlessOptions& options = {});

  ~RenderDevice();
  RenderDevice(const RenderDevice&) = delete;
  RenderDevice& operator=(const RenderDevice&) = delete;

  [[nodiscard]] bool IsHeadless() const noexcept { return window_ == nullptr; }
  [[nodiscard]] int LogicalWidth() const noexcept { return logicalWidth_; }
  [[nodiscard]] int LogicalHeight() const noexcept { return logicalHeight_; }
  // Size of what is actually drawn into (window pixels on high-DPI screens).
  [[nodiscard]] int OutputWidth() const;
  [[nodiscard]] int OutputHeight() const;
  // Output pixels per logical pixel (the letterbox fit); textures that should look
  // sharp are rasterised at their logical size times this.
  [[nodiscard]] float OutputScale() const;

  // Maps a logical point to the output pixel it is drawn at (for reading pixels back).
  struct OutputPoint {
    int x;
    int y;
  };
  [[nodiscard]] OutputPoint LogicalToOutput(float x, float y) const;
  // Maps window coordinates (as SDL reports them, in points) to logical pixels.
  struct LogicalPoint {
    float x;
    float y;
  };
  [[nodiscard]] LogicalPoint WindowToLogical(float windowX, float windowY) const;

  // Starts a frame: the letterbox bars become black, the canvas `color`.
  void Clear(Rgba8 color);
  void DrawTexture(const Texture& texture, const TexturedQuad& quad);
  void FillRect(const PixelRect& rect, Rgba8 color, const std::optional<PixelRect>& clip = std::nullopt);
  // The outline lies inside `rect`, `thickness` logical pixels wide.
  void OutlineRect(const PixelRect& rect, Rgba8 color, float thickness = 1.0f,
                   const std::optional<PixelRect>& clip = std::nullopt);
  // Shows the frame in the window (a no-op for the picture beyond flushing), unless it is
  // the frame already shown.
  void Present();
  // The shown picture was lost or rescaled (window exposed, resized, render targets
  // reset): the next Present draws even an unchanged frame.
  void Invalidate() noexcept { shownValid_ = false; }
  // Frames whose drawing Present skipped because they equalled the one shown.
  [[nodiscard]] std::uint64_t SkippedFrames() const noexcept { return skippedFrames_; }

  // Called by Texture before it frees its native texture: recorded draws that may use it
  // are carried out first.
  static void BeforeTextureDestroyed() noexcept;

  // Reads the frame drawn so far, at output resolution. Call it before Present: after
  // presenting, a window's back buffer is undefined.
  [[nodiscard]] PixelImage ReadPixels();
  void SavePng(const std::filesystem::path& path);

  // Makes a texture from a 32-bit surface with straight alpha. Throws RenderDeviceError.
  [[nodiscard]] Texture CreateTexture(SDL_Surface* surface, bool smooth = true);

  // The refresh rate of the display the window is on, in Hz; 0 when unknown or headless.
  [[nodiscard]] int RefreshRateHz() const;

  void ToggleFullscreen();
  [[nodiscard]] bool IsFullscreen() const;
  // 0 for the headless backend.
  [[nodiscard]] unsigned WindowId() const;
  [[nodiscard]] SDL_Renderer* NativeRenderer() const noexcept { return renderer_; }
  // True for the CPU renderer (always headless; windows without a usable GPU).
  [[nodiscard]] bool IsSoftware() const noexcept { return software_; }

 private:
  // One recorded drawing call, with everything its replay needs; comparing two of them
  // compares what they put on the canvas.
  struct DrawCommand {
    enum class Kind : std::uint8_t { Clear, Copy, CopyEx, Fill };
    Kind kind = Kind::Clear;
    SDL_Texture* texture = nullptr;
    std::uint64_t textureId = 0;
    bool modulate = false;  // set the texture's colour and alpha modulation to `color`
    Rgba8 color{};
    int sourceX = 0, sourceY = 0, sourceWidth = 0, sourceHeight = 0;
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    float centerX = 0.0f, centerY = 0.0f;
    double angle = 0.0;
    int flip = 0;
    std::optional<PixelRect> clip;
    friend bool operator==(const DrawCommand&, const DrawCommand&) = default;
  };

  RenderDevice();
  void Record(const DrawCommand& command);
  void ExecutePending();
  void Execute(const DrawCommand& command);
  void ExecuteClear(Rgba8 color);
  void ApplyLogicalSize();
  void SetClip(const std::optional<PixelRect>& clip);
  void DetectSoftware();
  const Texture& TintedCopy(const Texture& texture, Rgba8 tint);

  // SDL's software blitter takes a slow per-pixel path for colour- or alpha-modulated
  // copies; a tinted copy of the texture, made once, blits on the fast path instead.
  // Entries not used in the frame just presented are dropped at Present.
  struct TintKey {
    std::uint64_t texture;
    std::uint32_t tint;
    friend bool operator==(const TintKey&, const TintKey&) = default;
  };
  struct TintKeyHash {
    std::size_t operator()(const TintKey& key) const noexcept { return key.texture * 0x9E3779B97F4A7C15ull ^ key.tint; }
  };
  struct TintedTexture {
    Texture texture;
    std::uint64_t lastFrame;
  };

  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  bool ownsVideo_ = false;
  int logicalWidth_ = 0;
  int logicalHeight_ = 0;
  std::optional<PixelRect> currentClip_;
  bool software_ = false;
  std::uint64_t frame_ = 0;
  std::unordered_map<TintKey, TintedTexture, TintKeyHash> tinted_;
  std::vector<DrawCommand> pending_;  // this frame's, in call order
  std::size_t executed_ = 0;          // how many of pending_ have been carried out
  std::vector<DrawCommand> shown_;    // the frame on screen
  bool shownValid_ = false;
  std::uint64_t skippedFrames_ = 0;
};

}  // namespace engine
