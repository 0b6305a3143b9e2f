#pragma once

namespace engine {

// Scene objects, routines and tweens belong to the thread that runs the Engine. Work
// arriving on other threads (host SDK callbacks, network) must be queued to it.

// Records the calling thread as the main thread (the Engine does this when made).
void BindMainThread() noexcept;
void UnbindMainThread() noexcept;
// Throws std::logic_error naming `operation` when called on another thread while an
// Engine is running.
void RequireMainThread(const char* operation);

}  // namespace engine
