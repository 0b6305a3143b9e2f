/*
 * Draws textures and rectangles through SDL, into a window or an in-memory picture, by recording
 * commands first and running them later. Clear, DrawTexture and FillRect append to pending_;
 * Present runs the list and shows it, or skips the frame when the list equals the one last shown.
 * ReadPixels and BeforeTextureDestroyed run the backlog early, and executed_ remembers how far it
 * got. On the software renderer, tints of larger textures are baked into copies held in tinted_
 * for as long as successive frames use them.
 */
#include "engine/render/RenderDevice.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/RendererChoice.h"

namespace engine {
namespace {

std::string SdlError() {
  const char* message = SDL_GetError();
  // SDL reports "no error" as an empty string, which would leave the messages built here without a
  // reason.
  return (message != nullptr && *message != '\0') ? message : "unknown SDL error";
}

// Fits the default window inside the usable desktop area, keeping the canvas aspect, so
// a 1280-pixel-high portrait canvas still opens fully visible on a 1080p screen.
void FitWindowToDisplay(int logicalWidth, int logicalHeight, int& width, int& height) {
  // The full canvas size stands when the display cannot be queried.
  width = logicalWidth;
  height = logicalHeight;
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
  // The cap of 1 prevents enlarging, and 0.92 leaves a margin. A 720 x 1280 canvas on a usable
  // 1920 x 1040 area gets 0.92 * 1040 / 1280 = 0.7475, a window of 538 x 957.
  const float fit = std::min({1.0f, 0.92f * static_cast<float>(usable.w) / static_cast<float>(logicalWidth),
                              0.92f * static_cast<float>(usable.h) / static_cast<float>(logicalHeight)});
  width = std::max(1, static_cast<int>(std::lround(logicalWidth * fit)));
  height = std::max(1, static_cast<int>(std::lround(logicalHeight * fit)));
}

// Lets the static BeforeTextureDestroyed reach the devices; the constructor adds each one and the
// destructor takes it out.
std::vector<RenderDevice*>& LiveDevices() {
  static std::vector<RenderDevice*> devices;
  return devices;
}

}  // namespace

RenderDevice::RenderDevice() { LiveDevices().push_back(this); }

// Recorded commands hold raw SDL texture pointers, so they have to run while the texture still
// exists. The call does not say which texture is going, so each live device runs its backlog.
void RenderDevice::BeforeTextureDestroyed() noexcept {
  for (RenderDevice* device : LiveDevices()) device->ExecutePending();
}

std::unique_ptr<RenderDevice> RenderDevice::CreateWindowed(const WindowOptions& options) {
  if (options.logicalWidth <= 0 || options.logicalHeight <= 0) {
    throw RenderDeviceError("window canvas size " + std::to_string(options.logicalWidth) + " x " +
                            std::to_string(options.logicalHeight) + " is not positive");
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    throw RenderDeviceError("cannot open a window, no video display: " + SdlError());
  }
  std::unique_ptr<RenderDevice> device(new RenderDevice());
  // From here on a throw destroys the device, and its destructor releases whatever has been
  // created so far, including the video subsystem.
  device->ownsVideo_ = true;
  device->logicalWidth_ = options.logicalWidth;
  device->logicalHeight_ = options.logicalHeight;

  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  int width = 0;
  int height = 0;
  FitWindowToDisplay(options.logicalWidth, options.logicalHeight, width, height);
  // With high DPI allowed, the output can have more pixels than the window has units, so drawing
  // code must use OutputWidth and OutputHeight, not the window size.
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  device->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                     height, flags);
  if (device->window_ == nullptr) throw RenderDeviceError("cannot create the game window: " + SdlError());

  if (ChooseWindowRenderer() == WindowRenderer::Software) {
    // Left to itself SDL would show the CPU renderer's picture through an OpenGL
    // texture, loading the very GL driver this choice avoids.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    log::Info("No GPU device; drawing with the software renderer");
    device->renderer_ = SDL_CreateRenderer(device->window_, -1, SDL_RENDERER_SOFTWARE);
  } else {
    const Uint32 vsync = options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    device->renderer_ = SDL_CreateRenderer(device->window_, -1, SDL_RENDERER_ACCELERATED | vsync);
  }
  if (device->renderer_ == nullptr) {
    // Virtual displays and remote sessions often have no GPU; the software renderer
    // draws the same picture.
    log::Info("No accelerated renderer (" + SdlError() + "); drawing with the software renderer");
    device->renderer_ = SDL_CreateRenderer(device->window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (device->renderer_ == nullptr) throw RenderDeviceError("cannot create a renderer for the window: " + SdlError());
  device->ApplyLogicalSize();
  device->DetectSoftware();
  return device;
}

std::unique_ptr<RenderDevice> RenderDevice::CreateHeadless(const HeadlessOptions& options) {
  // A canvas size that is not given falls back to the picture size. A 720 x 1280 canvas on a 360 x
  // 640 picture is drawn at scale 0.5.
  const int logicalWidth = options.logicalWidth > 0 ? options.logicalWidth : options.width;
  const int logicalHeight = options.logicalHeight > 0 ? options.logicalHeight : options.height;
  if (options.width <= 0 || options.height <= 0 || logicalWidth <= 0 || logicalHeight <= 0 ||
      options.width > 16384 || options.height > 16384) {
    throw RenderDeviceError("headless picture size " + std::to_string(options.width) + " x " +
                            std::to_string(options.height) + " must be between 1 and 16384 pixels");
  }
  std::unique_ptr<RenderDevice> device(new RenderDevice());
  device->logicalWidth_ = logicalWidth;
  device->logicalHeight_ = logicalHeight;
  device->surface_ = SDL_CreateRGBSurfaceWithFormat(0, options.width, options.height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (device->surface_ == nullptr) throw RenderDeviceError("cannot allocate the headless picture: " + SdlError());
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  // A software renderer on a surface needs no window and no video subsystem, so neither is set up
  // here. It draws straight into surface_, which must therefore outlive it.
  device->renderer_ = SDL_CreateSoftwareRenderer(device->surface_);
  if (device->renderer_ == nullptr) throw RenderDeviceError("cannot create the headless renderer: " + SdlError());
  device->ApplyLogicalSize();
  device->DetectSoftware();
  return device;
}

RenderDevice::~RenderDevice() {
  // Unregistering comes first, so that a BeforeTextureDestroyed call during the teardown no longer
  // reaches this device. Commands still pending are dropped without being drawn.
  std::erase(LiveDevices(), this);
  pending_.clear();
  tinted_.clear();  // textures go before their renderer
  // The renderer goes before the surface or window it draws to, and the video subsystem goes last.
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (surface_ != nullptr) SDL_FreeSurface(surface_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void RenderDevice::ApplyLogicalSize() {
  // Blending is the resting state that the fills rely on; code that switches it off must switch it
  // back on. ReadPixels calls this method too, to bring back the canvas mapping.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  if (SDL_RenderSetLogicalSize(renderer_, logicalWidth_, logicalHeight_) != 0) {
    throw RenderDeviceError("cannot set the canvas size " + std::to_string(logicalWidth_) + " x " +
                            std::to_string(logicalHeight_) + ": " + SdlError());
  }
}

int RenderDevice::OutputWidth() const {
  int width = 0;
  int height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  return width;
}

int RenderDevice::OutputHeight() const {
  int width = 0;
  int height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  return height;
}

float RenderDevice::OutputScale() const {
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  SDL_RenderGetScale(renderer_, &scaleX, &scaleY);
  // Output pixels per canvas pixel; the mapping keeps the aspect, so the two factors normally
  // agree.
  return std::min(scaleX, scaleY);
}

RenderDevice::OutputPoint RenderDevice::LogicalToOutput(float x, float y) const {
  SDL_Rect viewport{};
  SDL_RenderGetViewport(renderer_, &viewport);
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  SDL_RenderGetScale(renderer_, &scaleX, &scaleY);
  // SDL gives the viewport in canvas units, so its offset is added before scaling. A 100 x 100
  // canvas in a 400 x 200 output has scale 2 and viewport.x 50; canvas x 10 lands at (50 + 10) * 2
  // = 120.
  return {static_cast<int>(std::floor((viewport.x + x) * scaleX)), static_cast<int>(std::floor((viewport.y + y) * scaleY))};
}

RenderDevice::LogicalPoint RenderDevice::WindowToLogical(float windowX, float windowY) const {
  // Without a window there is no mapping to undo, so the point comes back unchanged.
  if (window_ == nullptr) return {windowX, windowY};
  float x = 0.0f;
  float y = 0.0f;
  // SDL takes whole window coordinates here, hence the rounding. Points over the bars come out
  // outside the canvas.
  SDL_RenderWindowToLogical(renderer_, static_cast<int>(std::lround(windowX)), static_cast<int>(std::lround(windowY)),
                            &x, &y);
  return {x, y};
}

void RenderDevice::DetectSoftware() {
  SDL_RendererInfo info{};
  // The finished renderer is asked, so a fallback during creation is noticed too. This has to run
  // before textures are made or drawn, since CreateTexture and DrawTexture branch on software_.
  software_ = surface_ != nullptr ||
              (SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0);
}

void RenderDevice::Clear(Rgba8 color) {
  DrawCommand command;
  command.kind = DrawCommand::Kind::Clear;
  command.color = color;
  Record(command);
}

void RenderDevice::ExecuteClear(Rgba8 color) {
  // A clip left over from an earlier command would cut the canvas fill below.
  SetClip(std::nullopt);
  SDL_Rect viewport{};
  SDL_RenderGetViewport(renderer_, &viewport);
  const float scale = OutputScale();
  // The viewport is in canvas units and is scaled back for the comparison: 100 * 2 = 200 is less
  // than an output width of 400, so bars show at the sides.
  const bool barsShow = std::lround(viewport.w * scale) < OutputWidth() || std::lround(viewport.h * scale) < OutputHeight();
  // A blended full-canvas fill costs several milliseconds on the CPU renderer; clearing
  // is a plain memory fill. The canvas is filled without blending only when bars show.
  SDL_SetRenderDrawColor(renderer_, barsShow ? 0 : color.r, barsShow ? 0 : color.g, barsShow ? 0 : color.b, 255);
  SDL_RenderClear(renderer_);
  if (!barsShow) return;
  // The canvas was just cleared to black along with the bars; a blended fill would mix a
  // translucent colour with that black.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
  const SDL_FRect canvas{0.0f, 0.0f, static_cast<float>(logicalWidth_), static_cast<float>(logicalHeight_)};
  SDL_RenderFillRectF(renderer_, &canvas);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void RenderDevice::SetClip(const std::optional<PixelRect>& clip) {
  // currentClip_ mirrors SDL's clip and saves repeated calls. Changing SDL's clip without going
  // through this method would make the comparison wrong.
  if (clip == currentClip_) return;
  currentClip_ = clip;
  if (!clip) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  // A clip of no area hides everything; SDL would treat an empty rect as "no clip".
  const int left = static_cast<int>(std::floor(clip->x));
  // Edges are widened outward to whole pixels, so partly covered pixels stay visible: x 10.4 with
  // width 5.2 becomes 10 to 16.
  const int top = static_cast<int>(std::floor(clip->y));
  const int right = static_cast<int>(std::ceil(clip->x + clip->width));
  const int bottom = static_cast<int>(std::ceil(clip->y + clip->height));
  const SDL_Rect rect{left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
  // One pixel outside the canvas, up and to the left, so that nothing drawn on the canvas passes.
  const SDL_Rect hidden{-2, -2, 1, 1};
  SDL_RenderSetClipRect(renderer_, (rect.w > 0 && rect.h > 0) ? &rect : &hidden);
}

void RenderDevice::DrawTexture(const Texture& texture, const TexturedQuad& quad) {
  if (texture.Native() == nullptr || quad.tint.a == 0) return;
  // A negative scale mirrors as well, and two mirrorings cancel out; the size below then uses the
  // absolute scale.
  const bool flipX = quad.flipX != (quad.scaleX < 0.0f);
  const bool flipY = quad.flipY != (quad.scaleY < 0.0f);
  const float width = quad.width * std::fabs(quad.scaleX);
  const float height = quad.height * std::fabs(quad.scaleY);
  if (width <= 0.0f || height <= 0.0f) return;
  // Mirroring about the pivot moves the pivot to the mirrored point of the quad.
  const float pivotX = flipX ? 1.0f - quad.pivotX : quad.pivotX;
  const float pivotY = flipY ? 1.0f - quad.pivotY : quad.pivotY;
  // The pivot lands on (x, y). With x 100, width 40 and pivotX 0.25 the left edge is at 90;
  // flipped, the pivot becomes 0.75 and the left edge 70.
  const SDL_FRect destination{quad.x - pivotX * width, quad.y - pivotY * height, width, height};
  // SDL expects the rotation centre relative to the destination's top-left corner.
  const SDL_FPoint center{pivotX * width, pivotY * height};

  SDL_Rect sourceRect{0, 0, texture.Width(), texture.Height()};
  if (quad.source) {
    // The source is given in fractions of the texture. Clamping it does not shrink the
    // destination, so what remains of the source is stretched over the full quad.
    const float u0 = std::clamp(quad.source->u, 0.0f, 1.0f);
    const float v0 = std::clamp(quad.source->v, 0.0f, 1.0f);
    const float u1 = std::clamp(quad.source->u + quad.source->width, 0.0f, 1.0f);
    const float v1 = std::clamp(quad.source->v + quad.source->height, 0.0f, 1.0f);
    sourceRect.x = static_cast<int>(std::lround(u0 * texture.Width()));
    sourceRect.y = static_cast<int>(std::lround(v0 * texture.Height()));
    // Both edges are rounded and then subtracted, so adjacent regions of one texture meet without
    // a gap or an overlap.
    sourceRect.w = static_cast<int>(std::lround(u1 * texture.Width())) - sourceRect.x;
    sourceRect.h = static_cast<int>(std::lround(v1 * texture.Height())) - sourceRect.y;
    if (sourceRect.w <= 0 || sourceRect.h <= 0) return;
  }

  if (quad.clip) {
    // Wholly clipped away: nothing to blend.
    const float reach = std::hypot(width, height);
    // With the pivot inside the quad, no corner is farther from (x, y) than the diagonal, whatever
    // the rotation. A 30 x 40 quad reaches 50, so at x 100 it is dropped when the clip starts at
    // 150.
    if (quad.x + reach <= quad.clip->x || quad.x - reach >= quad.clip->x + quad.clip->width ||
        quad.y + reach <= quad.clip->y || quad.y - reach >= quad.clip->y + quad.clip->height) {
      return;
    }
  }
  DrawCommand command;
  command.clip = quad.clip;
  const Texture* drawn = &texture;
  command.modulate = true;
  command.color = quad.tint;
  // A copy of a small texture costs more to make than the slow blit it saves, and small
  // quads (particles) change texture nearly every frame, so their copies would not last.
  constexpr int kSmallestTintedCopyArea = 32 * 32;
  // White needs no tinting, and a GPU modulates cheaply. A 32 x 32 texture is still modulated; 33
  // x 32 gets a copy.
  if (software_ && quad.tint != colors::kWhite && texture.Width() * texture.Height() > kSmallestTintedCopyArea) {
    drawn = &TintedCopy(texture, quad.tint);
    // A tinted copy already carries the tint; the texture itself when it could not be made.
    command.modulate = drawn == &texture;
  }
  command.texture = drawn->Native();
  // The pointer alone does not identify a texture across frames: a new one can get the address of
  // a destroyed one.
  command.textureId = drawn->Id();
  command.sourceX = sourceRect.x;
  command.sourceY = sourceRect.y;
  command.sourceWidth = sourceRect.w;
  command.sourceHeight = sourceRect.h;
  command.x = destination.x;
  command.y = destination.y;
  command.width = destination.w;
  command.height = destination.h;
  command.flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
  // The CPU renderer's rotating copy goes through temporary surfaces even at 0 degrees.
  const bool plain = command.flip == 0 && std::fmod(quad.rotationDegrees, 360.0f) == 0.0f;
  // Whole turns count as no rotation, so 360 or -720 degrees also take the plain copy.
  command.kind = plain ? DrawCommand::Kind::Copy : DrawCommand::Kind::CopyEx;
  // A plain copy leaves angle and centre at their defaults, so values that do not affect the
  // picture stay out of the frame comparison in Present.
  if (!plain) {
    command.angle = quad.rotationDegrees;
    command.centerX = center.x;
    command.centerY = center.y;
  }
  Record(command);
}

// Returns a copy of the texture with the tint multiplied into its pixels, from the cache if it has
// one. Returning the argument itself tells DrawTexture that the tint still has to be applied.
const Texture& RenderDevice::TintedCopy(const Texture& texture, Rgba8 tint) {
  const TintKey key{texture.Id(), static_cast<std::uint32_t>(tint.r) << 24 | static_cast<std::uint32_t>(tint.g) << 16 |
                                      static_cast<std::uint32_t>(tint.b) << 8 | tint.a};
  if (auto found = tinted_.find(key); found != tinted_.end()) {
    // Marks the copy as used in this frame; Present discards those without the mark.
    found->second.lastFrame = frame_;
    return found->second.texture;
  }
  void* sourcePixels = nullptr;
  int sourcePitch = 0;
  Uint32 format = 0;
  int access = 0;
  SDL_QueryTexture(texture.Native(), &format, &access, nullptr, nullptr);
  // CreateTexture makes this kind of texture when software_ is set. Other kinds cannot be read
  // back through a lock.
  if (access != SDL_TEXTUREACCESS_STREAMING || format != SDL_PIXELFORMAT_ARGB8888 ||
      SDL_LockTexture(texture.Native(), nullptr, &sourcePixels, &sourcePitch) != 0) {
    // Not readable here: the caller falls back to SDL's modulated copy.
    return texture;
  }
  SDL_Texture* copy = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                        texture.Width(), texture.Height());
  void* copyPixels = nullptr;
  int copyPitch = 0;
  if (copy == nullptr || SDL_LockTexture(copy, nullptr, &copyPixels, &copyPitch) != 0) {
    // The source is already locked at this point and has to be released before the throw.
    SDL_UnlockTexture(texture.Native());
    if (copy != nullptr) SDL_DestroyTexture(copy);
    throw RenderDeviceError("cannot make a tinted copy of a " + std::to_string(texture.Width()) + " x " +
                            std::to_string(texture.Height()) + " texture: " + SdlError());
  }
  // Adding 127 rounds to the nearest value instead of down. A factor of 255 leaves the value
  // unchanged; 200 with factor 128 gives 25727 / 255 = 100.
  const auto scaled = [](std::uint32_t value, std::uint32_t factor) { return (value * factor + 127u) / 255u; };
  for (int y = 0; y < texture.Height(); ++y) {
    // Rows are stepped by the pitch in bytes, which can be larger than four times the width.
    const auto* in = reinterpret_cast<const std::uint32_t*>(static_cast<const unsigned char*>(sourcePixels) +
                                                            static_cast<std::ptrdiff_t>(y) * sourcePitch);
    auto* out = reinterpret_cast<std::uint32_t*>(static_cast<unsigned char*>(copyPixels) +
                                                 static_cast<std::ptrdiff_t>(y) * copyPitch);
    for (int x = 0; x < texture.Width(); ++x) {
      const std::uint32_t p = in[x];
      // ARGB8888 has alpha in the top byte of the 32-bit value, then red, green and blue,
      // regardless of the machine's byte order.
      out[x] = scaled(p >> 24, tint.a) << 24 | scaled((p >> 16) & 0xffu, tint.r) << 16 |
               scaled((p >> 8) & 0xffu, tint.g) << 8 | scaled(p & 0xffu, tint.b);
    }
  }
  SDL_UnlockTexture(copy);
  SDL_UnlockTexture(texture.Native());
  SDL_ScaleMode scaleMode = SDL_ScaleModeLinear;
  // The copy takes over the source's filtering, so a tinted sprite scales just like an untinted
  // one.
  SDL_GetTextureScaleMode(texture.Native(), &scaleMode);
  SDL_SetTextureScaleMode(copy, scaleMode);
  SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_BLEND);
  auto [entry, inserted] = tinted_.emplace(key, TintedTexture{Texture(copy, texture.Width(), texture.Height()), frame_});
  return entry->second.texture;
}

void RenderDevice::FillRect(const PixelRect& rect, Rgba8 color, const std::optional<PixelRect>& clip) {
  if (color.a == 0 || rect.width <= 0.0f || rect.height <= 0.0f) return;
  DrawCommand command;
  command.kind = DrawCommand::Kind::Fill;
  command.color = color;
  command.x = rect.x;
  command.y = rect.y;
  command.width = rect.width;
  command.height = rect.height;
  command.clip = clip;
  Record(command);
}

void RenderDevice::Record(const DrawCommand& command) { pending_.push_back(command); }

void RenderDevice::ExecutePending() {
  // Resumes after the last executed command, so calling this several times in a frame draws
  // nothing twice. The list itself is kept until Present.
  for (; executed_ < pending_.size(); ++executed_) Execute(pending_[executed_]);
}

void RenderDevice::Execute(const DrawCommand& command) {
  if (command.kind == DrawCommand::Kind::Clear) {
    ExecuteClear(command.color);
    return;
  }
  SetClip(command.clip);
  const SDL_FRect area{command.x, command.y, command.width, command.height};
  if (command.kind == DrawCommand::Kind::Fill) {
    SDL_SetRenderDrawColor(renderer_, command.color.r, command.color.g, command.color.b, command.color.a);
    SDL_RenderFillRectF(renderer_, &area);
    return;
  }
  if (command.modulate) {
    SDL_SetTextureColorMod(command.texture, command.color.r, command.color.g, command.color.b);
    SDL_SetTextureAlphaMod(command.texture, command.color.a);
  } else {
    // Colour and alpha modulation stay on an SDL texture between draws, so they are reset here and
    // not assumed to be neutral.
    SDL_SetTextureColorMod(command.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(command.texture, 255);
  }
  const SDL_Rect source{command.sourceX, command.sourceY, command.sourceWidth, command.sourceHeight};
  if (command.kind == DrawCommand::Kind::Copy) {
    SDL_RenderCopyF(renderer_, command.texture, &source, &area);
    return;
  }
  const SDL_FPoint center{command.centerX, command.centerY};
  SDL_RenderCopyExF(renderer_, command.texture, &source, &area, command.angle, &center,
                    static_cast<SDL_RendererFlip>(command.flip));
}

void RenderDevice::OutlineRect(const PixelRect& rect, Rgba8 color, float thickness,
                               const std::optional<PixelRect>& clip) {
  // Limited to half the shorter side, so opposite strips do not overlap. A 100 x 10 rectangle with
  // thickness 8 gets 5; its side strips then have height 0 and FillRect drops them.
  const float t = std::min({thickness, rect.width / 2.0f, rect.height / 2.0f});
  if (t <= 0.0f) return;
  FillRect({rect.x, rect.y, rect.width, t}, color, clip);
  FillRect({rect.x, rect.y + rect.height - t, rect.width, t}, color, clip);
  // The side strips leave out the corners, which the top and bottom strips cover; a translucent
  // colour would otherwise be blended twice there.
  FillRect({rect.x, rect.y + t, t, rect.height - 2.0f * t}, color, clip);
  FillRect({rect.x + rect.width - t, rect.y + t, t, rect.height - 2.0f * t}, color, clip);
}

void RenderDevice::Present() {
  // Once part of the list has run, the target has been drawn on and the frame must be finished. A
  // skipped frame makes no present call and so does not wait for vsync.
  if (executed_ == 0 && shownValid_ && pending_ == shown_) {
    ++skippedFrames_;
  } else {
    ExecutePending();
    SDL_RenderPresent(renderer_);
    // Swapping keeps the storage of both lists in use from frame to frame.
    shown_.swap(pending_);
    shownValid_ = true;
  }
  pending_.clear();
  executed_ = 0;
  // Runs after the list is cleared, so no queued command still points at a discarded copy. The
  // frame counter moves on afterwards, because the copies used in this frame carry its current
  // value.
  std::erase_if(tinted_, [this](const auto& entry) { return entry.second.lastFrame != frame_; });
  ++frame_;
}

PixelImage RenderDevice::ReadPixels() {
  // Includes what has been recorded so far. It also means that the next Present cannot skip if
  // commands were pending.
  ExecutePending();
  PixelImage image;
  image.width = OutputWidth();
  image.height = OutputHeight();
  image.rgba.resize(static_cast<std::size_t>(image.width) * image.height * 4);
  // SDL reads only the letterboxed viewport; drop the canvas mapping for the read so
  // that the bars are included, then restore it.
  const std::optional<PixelRect> clip = currentClip_;
  // Going through SetClip keeps currentClip_ in step with SDL, so that the later call really
  // restores the old clip.
  SetClip(std::nullopt);
  SDL_RenderSetLogicalSize(renderer_, 0, 0);
  SDL_RenderSetScale(renderer_, 1.0f, 1.0f);
  SDL_RenderSetViewport(renderer_, nullptr);
  const SDL_Rect whole{0, 0, image.width, image.height};
  // RGBA32 means the byte order R, G, B, A on every machine, as PixelImage stores it.
  const int result = SDL_RenderReadPixels(renderer_, &whole, SDL_PIXELFORMAT_RGBA32, image.rgba.data(), image.width * 4);
  // The mapping and clip are restored before the result is checked, so a failed read leaves the
  // device ready to draw.
  ApplyLogicalSize();
  SetClip(clip);
  if (result != 0) throw RenderDeviceError("cannot read back the rendered picture: " + SdlError());
  return image;
}

void RenderDevice::SavePng(const std::filesystem::path& path) { WritePng(ReadPixels(), path); }

Texture RenderDevice::CreateTexture(SDL_Surface* surface, bool smooth) {
  if (surface == nullptr) throw RenderDeviceError("cannot make a texture from a missing surface");
  SDL_Texture* texture = nullptr;
  if (software_) {
    // Streaming, so that tinted copies can read the pixels back (on the CPU renderer a
    // lock hands out the texture's own memory).
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (converted != nullptr) {
      texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, converted->w,
                                  converted->h);
      // A texture whose upload failed is destroyed and set to null, so it ends in the same error
      // as a failed creation.
      if (texture != nullptr && SDL_UpdateTexture(texture, nullptr, converted->pixels, converted->pitch) != 0) {
        SDL_DestroyTexture(texture);
        texture = nullptr;
      }
      SDL_FreeSurface(converted);
    }
  } else {
    texture = SDL_CreateTextureFromSurface(renderer_, surface);
  }
  if (texture == nullptr) {
    throw RenderDeviceError("cannot make a " + std::to_string(surface->w) + " x " + std::to_string(surface->h) +
                            " texture: " + SdlError());
  }
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  // Set per texture, so it takes precedence over the scale quality hint given at device creation.
  SDL_SetTextureScaleMode(texture, smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  return Texture(texture, surface->w, surface->h);
}

int RenderDevice::RefreshRateHz() const {
  // 0 stands for an unknown rate: no window, a failed query, or a display for which SDL itself
  // reports 0.
  if (window_ == nullptr) return 0;
  SDL_DisplayMode mode{};
  if (SDL_GetWindowDisplayMode(window_, &mode) != 0) return 0;
  return mode.refresh_rate;
}

void RenderDevice::ToggleFullscreen() {
  if (window_ == nullptr) return;
  const bool fullscreen = IsFullscreen();
  // A failed switch is only logged; the window stays in its current mode and the game goes on.
  if (SDL_SetWindowFullscreen(window_, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
    log::Warning("Cannot " + std::string(fullscreen ? "leave" : "enter") + " fullscreen: " + SdlError());
  }
}

bool RenderDevice::IsFullscreen() const {
  // The desktop flag contains SDL's plain fullscreen bit, so the test is true for both kinds of
  // fullscreen.
  return window_ != nullptr && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

// SDL does not give 0 to a real window, so 0 can stand for having none.
unsigned RenderDevice::WindowId() const { return window_ != nullptr ? SDL_GetWindowID(window_) : 0; }

}  // namespace engine
