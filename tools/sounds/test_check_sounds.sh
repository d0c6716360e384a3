#!/usr/bin/env bash
# Proves check_sounds.sh catches what it claims to: each case takes a good set of sounds, damages
# one file in one way, and expects the check to fail naming that file and the fault; the
# near-miss cases (a whole-period loop, a length just inside the tolerance) must still pass.
#
#   test_check_sounds.sh [GOOD_OUTDIR]
#
# Without GOOD_OUTDIR, the sounds are rendered first with make_sounds.sh into a temporary folder.
set -euo pipefail

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
readonly HERE
WORK=$(mktemp -d "${TMPDIR:-/tmp}/test_check_sounds.XXXXXX")
readonly WORK
trap 'rm -rf "$WORK"' EXIT

if (($# == 1)); then
  GOOD=$1
else
  GOOD=$WORK/good
  bash "$HERE/make_sounds.sh" "$GOOD"
fi
readonly GOOD

# Each damage takes the good file and the path to write the damaged one to.
as_mono() { sox "$1" -c 1 "$2"; }
at_half_rate() { sox "$1" -r 22050 "$2"; }
at_24_bits() { sox "$1" -b 24 "$2"; }
as_8_bit_unsigned() { sox "$1" -b 8 -e unsigned-integer "$2"; }
two_ms_short() { sox "$1" "$2" trim 0 "$(($(soxi -s "$1") - 88))s"; }
half_ms_short() { sox "$1" "$2" trim 0 "$(($(soxi -s "$1") - 22))s"; }
half_ms_long() { sox "$1" "$2" pad 0 22s; }
nearly_silent() { sox "$1" "$2" gain -90; }
too_loud() { sox -R "$1" "$2" gain 12; }
not_audio() { printf 'RIFF but not really\n' >"$2"; }
removed() { rm -f "$2"; }
# 27.3 Hz over 2 s is 54.6 cycles: the loop ends 0.6 cycle away from where it starts.
loop_off_period() { sox -R -n -r 44100 -c 2 -b 16 "$2" synth 2 sine 27.3 gain -6; }
# 27 Hz over 2 s is exactly 54 cycles: the same tone joins cleanly.
loop_whole_periods() { sox -R -n -r 44100 -c 2 -b 16 "$2" synth 2 sine 27 gain -6; }
# One channel out of phase at the join is still a click.
loop_off_in_right() {
  sox -R -n -r 44100 -c 2 -b 16 "$2" synth 24 sine 220 sine 220.1 gain -12
}
partial_left_behind() {
  cp "$1" "$2"
  cp "$1" "$(dirname "$2")/.$(basename "$2").part"
}

# FILE|DAMAGE|EXPECTED ("pass", or words the failure report must contain)
readonly CASES=(
  "cue.wav|as_mono|1 channels"
  "crash.wav|at_half_rate|rate 22050"
  "gear_click.wav|at_24_bits|24 bits"
  "button.wav|as_8_bit_unsigned|8 bits"
  "beep_test.wav|two_ms_short|within 1 ms"
  "beep_test.wav|half_ms_short|pass"
  "crash.wav|half_ms_long|pass"
  "button.wav|nearly_silent|silent"
  "crash.wav|too_loud|clipping"
  "bgm_drive.wav|not_audio|not readable"
  "engine_idle.wav|removed|missing"
  "engine_idle.wav|loop_off_period|loop join clicks on channel 1"
  "engine_idle.wav|loop_whole_periods|pass"
  "bgm_menu.wav|loop_off_in_right|loop join clicks on channel 2"
  "cue.wav|partial_left_behind|partial file left behind"
)

passed=0 failed=0
for entry in "${CASES[@]}"; do
  IFS='|' read -r file damage expected <<<"$entry"
  dir=$WORK/case
  rm -rf "$dir"
  cp -r "$GOOD" "$dir"
  cp "$dir/$file" "$WORK/original.wav"
  "$damage" "$WORK/original.wav" "$dir/$file"

  status=0
  report=$(bash "$HERE/check_sounds.sh" "$dir" 2>&1) || status=$?
  verdict=ok
  if [[ $expected == pass ]]; then
    ((status == 0)) || verdict="check failed on a good set"
  elif ((status == 0)); then
    verdict="check passed"
  elif ! grep -q -- "$file.*$expected" <<<"$report"; then
    verdict="report lacks '$file ... $expected'"
  fi

  if [[ $verdict == ok ]]; then
    passed=$((passed + 1))
    echo "ok   $file $damage"
  else
    failed=$((failed + 1))
    echo "FAIL $file $damage: $verdict (check exited $status)"
    while IFS= read -r line; do
      echo "     | $line"
    done <<<"$report"
  fi
done

# The good set itself must pass, or every case above proves nothing.
if bash "$HERE/check_sounds.sh" "$GOOD" >/dev/null 2>&1; then
  echo "ok   the rendered set passes as it is"
  passed=$((passed + 1))
else
  echo "FAIL the rendered set does not pass check_sounds.sh"
  failed=$((failed + 1))
fi

echo "$passed ok, $failed failed"
((failed == 0))
