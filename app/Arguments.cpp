#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/Invocation.h"
#include "framework/Exceptions.h"
#include "os/os.h"

namespace app {
namespace {

enum class Given { kHelp, kVersion, kDryRun, kVerbose, kCheck, kDirectory, kJson };

struct Option {
  char shortName;  // 0 for none
  std::string_view longName;
  Given given;
  bool takesValue;
};

constexpr std::array<Option, 7> kOptions = {{{'h', "help", Given::kHelp, false},
                                             {0, "version", Given::kVersion, false},
                                             {'n', "dry-run", Given::kDryRun, false},
                                             {'v', "verbose", Given::kVerbose, false},
                                             {0, "check", Given::kCheck, false},
                                             {'C', "directory", Given::kDirectory, true},
                                             {0, "json", Given::kJson, false}}};

const Option* ShortOption(char name) {
  for (const Option& option : kOptions) {
    if (option.shortName == name && name != 0) return &option;
  }
  return nullptr;
}

// The one option a long name or a prefix of one names; an exact name wins
// over the longer names it begins.
const Option& LongOption(std::string_view name, std::string_view asGiven) {
  std::vector<const Option*> begun;
  for (const Option& option : kOptions) {
    if (option.longName == name) return option;
    if (!name.empty() && option.longName.substr(0, name.size()) == name) begun.push_back(&option);
  }
  if (begun.empty()) throw fw::Exception("unknown option \"" + std::string(asGiven) + "\"");
  if (begun.size() > 1) {
    std::string names;
    for (const Option* option : begun)
      names += (names.empty() ? "" : " or ") + std::string("--") + std::string(option->longName);
    throw fw::Exception("option \"" + std::string(asGiven) + "\" is ambiguous: " + names);
  }
  return *begun.front();
}

// Reads the command line in order, taking each option as it comes.
class Reader {
 public:
  explicit Reader(const std::vector<std::string>& arguments) : arguments_(arguments) {}

  Invocation Read() {
    while (next_ < arguments_.size() && !answered_) {
      const std::string& argument = arguments_[next_++];
      if (optionsEnded_ || !IsOption(argument)) {
        Operand(argument);
      } else if (argument == "--") {
        optionsEnded_ = true;
      } else if (argument.compare(0, 2, "--") == 0) {
        Long(argument);
      } else {
        Bundle(argument);
      }
    }
    return Finished();
  }

 private:
  static bool IsOption(const std::string& argument) {
    return argument.size() > 1 && argument.front() == '-';
  }

  void Long(const std::string& argument) {
    const std::size_t equals = argument.find('=');
    const std::string_view name = std::string_view(argument).substr(2, equals - 2);
    const Option& option = LongOption(name, argument.substr(0, equals));
    const std::string shown = "--" + std::string(option.longName);
    if (equals != std::string::npos) {
      if (!option.takesValue) throw fw::Exception("option \"" + shown + "\" takes no value");
      return Take(option, argument.substr(equals + 1));
    }
    Take(option, option.takesValue ? ValueAfter(shown) : std::string());
  }

  void Bundle(const std::string& argument) {
    for (std::size_t at = 1; at < argument.size() && !answered_; ++at) {
      const Option* option = ShortOption(argument[at]);
      if (option == nullptr)
        throw fw::Exception("unknown option \"-" + std::string(1, argument[at]) + "\"" +
                            (argument.size() > 2 ? " in \"" + argument + "\"" : ""));
      if (!option->takesValue) {
        Take(*option, {});
        continue;
      }
      const std::string shown = "-" + std::string(1, option->shortName);
      Take(*option, at + 1 < argument.size() ? argument.substr(at + 1) : ValueAfter(shown));
      return;
    }
  }

  std::string ValueAfter(const std::string& shown) {
    if (next_ == arguments_.size()) throw fw::Exception("option \"" + shown + "\" needs a folder");
    return arguments_[next_++];
  }

  void Operand(const std::string& argument) {
    const std::string lower = os::LowerCase(argument);
    if (lower == "/?") return Answer(Action::kHelp);
    // The desktop program's switch, so that "/c" can say where the dialog is.
    if (lower == "/c" && !optionsEnded_ && arguments_.size() == 1) {
      settingsDialog_ = true;
      return;
    }
    throw fw::Exception("unexpected argument \"" + argument + "\"");
  }

  void Take(const Option& option, std::string value) {
    switch (option.given) {
      case Given::kHelp:
        return Answer(Action::kHelp);
      case Given::kVersion:
        return Answer(Action::kVersion);
      case Given::kDryRun:
        dryRun_ = true;
        return;
      case Given::kVerbose:
        verbose_ = true;
        return;
      case Given::kCheck:
        check_ = true;
        return;
      case Given::kDirectory:
        if (value.empty()) throw fw::Exception("option \"-C\" needs a folder, not an empty name");
        invocation_.folders.push_back(std::move(value));
        return;
      case Given::kJson:
        invocation_.json = true;
        return;
    }
  }

  void Answer(Action action) {
    invocation_.action = action;
    answered_ = true;
  }

  Invocation Finished() {
    if (answered_) return {invocation_.action, {}, false, {}};
    if (settingsDialog_)
      invocation_.action = Action::kSettingsDialog;
    else if (check_)
      invocation_.action = Action::kCheck;
    else if (dryRun_)
      invocation_.action = Action::kDryRun;
    else if (verbose_)
      invocation_.action = Action::kVerboseJob;
    if (invocation_.json && !check_ && !dryRun_ && !verbose_)
      throw fw::Exception("option \"--json\" goes with --check, --dry-run or --verbose");
    return invocation_;
  }

  const std::vector<std::string>& arguments_;
  std::size_t next_ = 0;
  bool optionsEnded_ = false;
  bool answered_ = false;
  bool settingsDialog_ = false;
  bool dryRun_ = false;
  bool verbose_ = false;
  bool check_ = false;
  Invocation invocation_;
};

}  // namespace

Invocation ReadArguments(const std::vector<std::string>& arguments) {
  try {
    return Reader(arguments).Read();
  } catch (const fw::Exception& error) {
    return {Action::kUsageError, {}, false, error.Message()};
  }
}

}  // namespace app
