#!/usr/bin/env bash
# Runs tests again and again beside a load of its own, to find the ones that fail
# only now and then: bash scripts/stress-tests.sh [--sanitize] [--repeat N]
# [--build-dir DIR] [--load L] [--parallel P] [ctest arguments…]. Each test runs
# until it fails or has passed N times (default 20); the chosen tests default to
# the gui label (ctest arguments such as -L, -R or -E choose others). The load is
# L busy loops (default: as many as cores) for as long as the tests run. Tests
# the build does not hold yet are built first. --sanitize runs them in the
# sanitizer build as scripts/test-sanitize.sh does (its build, options and
# programs: by default only the gui tests and the program, as CI builds them).
set -euo pipefail
cd "$(dirname "$0")/.."
repeat=20
build=
sanitize=0
load=$(nproc)
parallel=4
ctest_args=()
while (($#)); do
  case $1 in
    --sanitize) sanitize=1; shift ;;
    --repeat) repeat=$2; shift 2 ;;
    --build-dir) build=$2; shift 2 ;;
    --load) load=$2; shift 2 ;;
    --parallel) parallel=$2; shift 2 ;;
    *) ctest_args+=("$1"); shift ;;
  esac
done
chosen=0
for arg in "${ctest_args[@]}"; do
  case $arg in -L|-R|-E|-LE|--label-regex|--tests-regex|--exclude-regex|--label-exclude|-I|--tests-information) chosen=1 ;; esac
done
if ((sanitize)); then
  build=${build:-build-sanitize}
  BUILD_DIR=$build bash scripts/test-sanitize.sh --build-only "${ctest_args[@]}"
else
  build=${build:-build}
  ((chosen)) || ctest_args=(-L gui "${ctest_args[@]}")
  [[ -f $build/build.ninja ]] || { echo "stress-tests: no build in $build (scripts/build.sh builds one)" >&2; exit 1; }
  cmake --build "$build" --parallel "${JOBS:-$(nproc)}"
fi

spinners=()
trap 'for p in "${spinners[@]}"; do kill "$p" 2>/dev/null; done' EXIT
for ((i = 0; i < load; ++i)); do
  (while :; do :; done) &
  spinners+=($!)
done
echo "stress-tests: $load busy loops beside ctest --repeat until-fail:$repeat --parallel $parallel ${ctest_args[*]} in $build"
if ((sanitize)); then
  # Built above: this run only finds it up to date.
  BUILD_DIR=$build bash scripts/test-sanitize.sh --repeat "until-fail:$repeat" --parallel "$parallel" "${ctest_args[@]}"
  exit
fi
export LIBGL_ALWAYS_SOFTWARE=1
export LC_ALL=C.UTF-8
xvfb-run -a -s "-screen 0 1600x1200x24" \
  ctest --test-dir "$build" --output-on-failure --repeat "until-fail:$repeat" --parallel "$parallel" "${ctest_args[@]}"
