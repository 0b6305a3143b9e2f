#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"

namespace enginetest {

// A component that writes "<label>.<Callback>" into a shared journal for each
// lifecycle callback, so a test can assert the exact order.
class Recorder : public engine::Component {
 public:
  Recorder(std::vector<std::string>& journal, std::string label) : journal_(journal), label_(std::move(label)) {}

 protected:
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

 private:
  void Note(const char* callback) { journal_.push_back(label_ + "." + callback); }

  std::vector<std::string>& journal_;
  std::string label_;
};

// Journal entries that start with prefix, in order.
inline std::vector<std::string> Filter(const std::vector<std::string>& journal, const std::string& prefix) {
  std::vector<std::string> kept;
  for (const auto& line : journal) {
    if (line.rfind(prefix, 0) == 0) kept.push_back(line);
  }
  return kept;
}

}  // namespace enginetest
