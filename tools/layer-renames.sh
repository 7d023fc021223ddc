#!/usr/bin/env bash
# Rewrites includes and names moved by the layer split (see docs/architecture.md, "The
# picture") in the given files, or in src/ tests/ bench/ when none are given. Safe to run
# again: code written against the old places (a branch started before the split) then builds.
set -euo pipefail
cd "$(dirname "$0")/.."
pattern='app/Sim\.h|app/Options\.h|net/(LoadingScene|ServerTimeInit|CheckConfigUpdate|ServerConfigRequest|PuzzleMatchManager)\.h|ui/SettingPopup\.h|economy/JsonFloat\.h|net::(LoadingScene|ServerTimeInit|CheckConfigUpdate|ServerConfigRequest|PuzzleMatchManager)|ui::SettingPopup|economy::JsonFloat|app::(Sim|RunSim|SetupSim|RegisterSim|detail::SimRegistrar|OptionSpec|RegisterOption|AllOptions|detail::OptionRegistrar)'
if [ $# -gt 0 ]; then files=("$@"); else mapfile -t files < <(grep -rlE "$pattern" src tests bench fuzz 2>/dev/null || true); fi
[ ${#files[@]} -eq 0 ] && exit 0
sed -i -E \
  -e 's#"app/Sim.h"#"core/Sim.h"#; s#"app/Options.h"#"core/Options.h"#' \
  -e 's#"net/(LoadingScene|ServerTimeInit|CheckConfigUpdate|ServerConfigRequest)\.h"#"app/\1.h"#' \
  -e 's#"net/PuzzleMatchManager.h"#"ui/PuzzleMatchManager.h"#; s#"ui/SettingPopup.h"#"app/SettingPopup.h"#' \
  -e 's#"economy/JsonFloat.h"#"util/JsonFloat.h"#' \
  -e 's/net::PuzzleMatchManager/ui::PuzzleMatchManager/g' \
  -e 's/net::(LoadingScene|ServerTimeInit|CheckConfigUpdate|ServerConfigRequest)/app::\1/g' \
  -e 's/ui::SettingPopup/app::SettingPopup/g; s/economy::JsonFloat/util::JsonFloat/g' \
  -e 's/\bapp::(Sim|RunSim|SetupSim|RegisterSim|detail::SimRegistrar|OptionSpec|RegisterOption|AllOptions|detail::OptionRegistrar)/core::\1/g' \
  "${files[@]}"
printf 'rewrote %s\n' "${files[@]}"
