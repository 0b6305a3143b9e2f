/*
 * Plays the part of a Java host class inside the test process. Calls arrive as a method name and a
 * list of values, and Invoke passes them on to the matching code. Several methods call back into a
 * listener through the same interop, on the caller's thread or on new ones, and return its answers
 * as values. RegisterHostMirror enters the constructor and the static fields in the registry.
 */
#include "tests/engine/interop/InProcessHostMirror.h"

#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tests::interop {
namespace {

using engine::interop::Arguments;
using engine::interop::InProcessInterop;
using engine::interop::InProcessObject;
using engine::interop::JavaException;
using engine::interop::ObjectRef;
using engine::interop::Value;

// Method names with their argument counts, one count per name. A new method needs an entry here as
// well as a branch in Invoke, or it is refused before the branches are reached.
const std::map<std::string_view, std::size_t> kArity = {
    {"getName", 0}, {"record", 1}, {"note", 1}, {"askRepeatedly", 2}, {"lastRecorded", 0}, {"hasRecorded", 0}, {"greet", 1},
    {"nothing", 0}, {"negate", 1}, {"isNull", 1}, {"sameName", 1}, {"fail", 1},
    {"askFromThread", 2}, {"acceptFromThread", 2}, {"askConcurrently", 2}, {"askCatching", 2},
    {"watch", 1}, {"watchedCollected", 0}, {"collectGarbage", 0},
};

class HostMirror final : public InProcessObject {
 public:
  HostMirror(InProcessInterop& interop, std::string name) : interop_(interop), name_(std::move(name)) {}

  Value Invoke(std::string_view method, const Arguments& arguments) override {
    // Java finds methods by name and argument count; so does the mirror.
    auto arity = kArity.find(method);
    // The end test comes first because arity->second may be read only when the name was found.
    // Past this line the branches can rely on the argument count, but not on the types: std::get
    // throws on a wrong one.
    if (arity == kArity.end() || arity->second != arguments.size()) NoSuchMethod(kHostClass, method);
    if (method == "getName") return name_;
    if (method == "record") return Record(Text(arguments, 0));
    if (method == "lastRecorded") return LastRecorded();
    if (method == "hasRecorded") return HasRecorded();
    if (method == "note") return Note(Text(arguments, 0));
    // The count travels as text, and std::stoi throws when it does not start with a number.
    if (method == "askRepeatedly") return AskRepeatedly(arguments.at(0), std::stoi(Text(arguments, 1)));
    if (method == "greet") return "hello " + Text(arguments, 0);
    if (method == "nothing") return std::monostate{};
    if (method == "negate") return !std::get<bool>(arguments.at(0));
    if (method == "isNull") return std::holds_alternative<std::monostate>(arguments.at(0));
    if (method == "sameName") return SameName(arguments.at(0));
    if (method == "fail") throw JavaException("java.lang.IllegalStateException", Text(arguments, 0));
    // Capturing by reference works because OnThread joins before it returns.
    if (method == "askFromThread") return OnThread([&] { return Ask(arguments.at(0), Text(arguments, 1)); });
    if (method == "acceptFromThread") return AcceptFromThread(arguments.at(0), Text(arguments, 1));
    if (method == "askConcurrently") return AskConcurrently(arguments.at(0), std::stoi(Text(arguments, 1)));
    if (method == "askCatching") return OnThread([&] { return AskCatching(arguments.at(0), Text(arguments, 1)); });
    if (method == "watch") return Watch(arguments.at(0));
    if (method == "watchedCollected") return watched_.expired();
    // Nothing to do here: shared objects go away with their last reference.
    if (method == "collectGarbage") return std::monostate{};
    NoSuchMethod(kHostClass, method);
  }

 private:
  static std::string Text(const Arguments& arguments, std::size_t at) { return std::get<std::string>(arguments.at(at)); }

  Value Record(std::string text) {
    std::lock_guard lock(mutex_);
    recorded_.push_back(std::move(text));
    return std::monostate{};
  }

  Value Note(std::string text) {
    std::lock_guard lock(mutex_);
    note_ = std::move(text);
    return std::monostate{};
  }

  // Only the last answer is returned. With a count of 0 the listener is not called at all.
  Value AskRepeatedly(const Value& listener, int times) {
    Value answer;
    for (int i = 0; i < times; ++i) answer = Ask(listener, "question");
    return answer;
  }

  Value LastRecorded() {
    std::lock_guard lock(mutex_);
    // back() needs an element, so an empty list answers with the null value.
    if (recorded_.empty()) return std::monostate{};
    return recorded_.back();
  }

  Value HasRecorded() {
    std::lock_guard lock(mutex_);
    return !recorded_.empty();
  }

  Value SameName(const Value& other) const {
    auto* host = dynamic_cast<HostMirror*>(std::get<ObjectRef>(other).get());
    // The cast gives null both for a null reference and for an object of another class, and both
    // end in this exception.
    if (host == nullptr) throw JavaException("java.lang.NullPointerException", "java.lang.NullPointerException");
    return host->name_ == name_;
  }

  Value Watch(const Value& object) {
    watched_ = std::get<ObjectRef>(object);
    return std::monostate{};
  }

  // Runs work on a new thread and waits for its answer. Work must not let an exception out, since
  // that would end the process; AskCatching turns failures into text for this reason.
  template <typename Work>
  static Value OnThread(Work work) {
    Value answer;
    std::thread thread([&] { answer = work(); });
    thread.join();
    // Read only after the join, so the answer needs no lock.
    return answer;
  }

  Value Ask(const Value& listener, const std::string& text) {
    std::optional<std::string> answer = interop_.CallString(std::get<ObjectRef>(listener), "onMessage", {text});
    // A missing string becomes the null value.
    if (!answer) return std::monostate{};
    return *answer;
  }

  Value AcceptFromThread(const Value& listener, const std::string& text) {
    return OnThread([&] { return Value(interop_.CallBool(std::get<ObjectRef>(listener), "accept", {text})); });
  }

  Value AskCatching(const Value& listener, const std::string& text) {
    try {
      Value answer = Ask(listener, text);
      // A null answer holds no string, so std::get throws and the handler below reports it as
      // caught.
      return "answered " + std::get<std::string>(answer);
    } catch (const std::exception& error) {
      return "caught " + std::string(error.what());
    }
  }

  Value AskConcurrently(const Value& listener, int calls) {
    constexpr int kThreads = 8;
    // Sized in full before the threads start, so nothing is reallocated and each thread writes
    // only to its own row without a lock.
    std::vector<std::vector<std::string>> answers(kThreads, std::vector<std::string>(calls));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        for (int i = 0; i < calls; ++i) {
          // The text names thread and call, such as 3:5, so each answer can be matched to its
          // question.
          Value answer = Ask(listener, std::to_string(t) + ":" + std::to_string(i));
          answers[t][i] = std::holds_alternative<std::string>(answer) ? std::get<std::string>(answer) : "null";
        }
      });
    }
    for (std::thread& thread : threads) thread.join();
    std::string joined;
    // Joined by thread and then by call, so the order does not depend on scheduling.
    for (const auto& row : answers) {
      for (const std::string& answer : row) joined += answer + '\n';
    }
    return joined;
  }

  // Borrowed, so the registry must outlive the objects it creates.
  InProcessInterop& interop_;
  std::string name_;
  std::mutex mutex_;
  std::vector<std::string> recorded_;
  std::string note_;
  // Weak, so that watching does not keep the object alive. It also counts as expired before
  // anything is watched.
  std::weak_ptr<engine::interop::JavaObject> watched_;
};

}  // namespace

void RegisterHostMirror(const std::shared_ptr<InProcessInterop>& interop) {
  InProcessInterop& registry = *interop;
  // Captures a plain reference, because a shared pointer held inside the registry's own entry
  // would keep the registry alive for good.
  interop->RegisterClass(kHostClass, [&registry](const Arguments& arguments) {
    if (arguments.empty()) return std::make_shared<HostMirror>(registry, "anonymous");
    // The first argument must be a string, and further ones are ignored.
    return std::make_shared<HostMirror>(registry, std::get<std::string>(arguments.at(0)));
  });
  // Made a std::string so that the value holds text; a bare character pointer can also convert to
  // bool.
  interop->RegisterStaticField(kHostClass, "VERSION", std::string("host-1"));
  interop->RegisterStaticField(kHostClass, "ENABLED", true);
  interop->RegisterStaticField(kHostClass, "NOTHING", std::monostate{});
}

}  // namespace tests::interop
