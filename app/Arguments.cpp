#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "app/Invocation.h"
#include "os/os.h"

namespace app {
namespace {

struct Option {
  std::string_view shortName;
  std::string_view longName;
  Action action;
};

constexpr std::array<Option, 4> kOptions = {{{"-h", "--help", Action::kHelp},
                                             {"", "--version", Action::kVersion},
                                             {"-n", "--dry-run", Action::kDryRun},
                                             {"-v", "--verbose", Action::kVerboseJob}}};

Invocation Wrong(std::string what) {
  return {Action::kUsageError, std::move(what)};
}

Invocation ReadOne(const std::string& argument) {
  for (const Option& option : kOptions) {
    if (argument == option.longName || (!option.shortName.empty() && argument == option.shortName))
      return {option.action, {}};
  }
  // The settings mode's switch, as Windows reads it, so that "/c" says why
  // it cannot be had here.
  if (os::LowerCase(argument) == "/c") return {Action::kSettingsDialog, {}};
  if (argument.size() > 1 && argument.front() == '-')
    return Wrong("unknown option \"" + argument + "\"");
  return Wrong("unexpected argument \"" + argument + "\"");
}

}  // namespace

Invocation ReadArguments(const std::vector<std::string>& arguments) {
  Invocation chosen;
  bool optionChosen = false;
  bool optionsEnded = false;
  for (const std::string& argument : arguments) {
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
      continue;
    }
    if (optionsEnded) return Wrong("unexpected argument \"" + argument + "\"");
    Invocation one = ReadOne(argument);
    if (one.action == Action::kUsageError) return one;
    if (optionChosen) return Wrong("one option at a time, not \"" + argument + "\" as well");
    chosen = std::move(one);
    optionChosen = true;
  }
  return chosen;
}

}  // namespace app
