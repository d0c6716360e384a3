#!/usr/bin/env bash
# Checks what make_sounds.sh wrote into OUTDIR: every sound present, in the format the mixer
# expects, of its stated length, neither silent nor clipping, and for the loops, free of a
# click where the end meets the start.
#
#   check_sounds.sh OUTDIR
#
# Prints one line per sound; exits non-zero, naming each bad file, if anything is off.
set -euo pipefail

if (($# != 1)); then
  echo "usage: check_sounds.sh OUTDIR" >&2
  exit 2
fi
readonly DIR=$1
# A failing command under set -e would otherwise end the check without a word.
trap 'echo "check_sounds: stopped at line $LINENO (exit $?)" >&2' ERR
readonly RATE=44100

# NAME LENGTH_MS KIND (loop: played end-to-start without a break)
readonly EXPECTED=(
  "engine_idle.wav 2000 loop"
  "engine_accel.wav 2000 loop"
  "gear_click.wav 150 once"
  "crash.wav 1500 once"
  "cue.wav 600 once"
  "button.wav 100 once"
  "bgm_drive.wav 24000 loop"
  "bgm_menu.wav 24000 loop"
  "beep_test.wav 10000 once"
)

# Limits in millionths of full scale, since bash has only integers.
readonly TOLERANCE_SAMPLES=44 # 1 ms at 44.1 kHz
readonly MIN_RMS=1000         # -60 dBFS: anything quieter is a broken render
readonly MAX_PEAK=999000      # a peak this near the rail means clipped samples
# A loop's join may step no further than the largest step inside the file, plus this much
# (about 65 LSB at 16 bits, room for dither).
readonly SEAM_SLACK=2000

failures=0
fail() {
  echo "check_sounds: $1: $2" >&2
  failures=$((failures + 1))
}

# "0.501221" / "-0.5" / "1.000000" -> millionths, as an integer.
micro() {
  local v=$1 sign=1 whole frac
  if [[ $v == -* ]]; then
    sign=-1
    v=${v#-}
  fi
  [[ $v =~ ^([0-9]+)(\.([0-9]*))?$ ]] || {
    echo "not a number: $1" >&2
    return 1
  }
  whole=${BASH_REMATCH[1]}
  frac=${BASH_REMATCH[3]}000000
  echo $((sign * (10#$whole * 1000000 + 10#${frac:0:6})))
}

# stat_value FIELD: reads `sox ... stat` output on stdin, prints FIELD in millionths.
# Feed it a captured string, not a pipe from sox: it stops reading at the field, and sox
# writing the rest into a closed pipe would die of SIGPIPE and fail the check.
stat_value() {
  local field=$1 line
  while IFS= read -r line; do
    if [[ $line =~ ^$field:[[:space:]]+(-?[0-9.]+) ]]; then
      micro "${BASH_REMATCH[1]}"
      return
    fi
  done
  echo "no '$field' in sox stat output" >&2
  return 1
}

check_file() {
  local name=$1 length_ms=$2 kind=$3
  local file="$DIR/$name"
  if [[ ! -s $file ]]; then
    fail "$name" "missing or empty"
    return
  fi
  local type rate channels bits encoding
  if ! type=$(soxi -t "$file" 2>/dev/null); then
    fail "$name" "not readable as audio"
    return
  fi
  rate=$(soxi -r "$file")
  channels=$(soxi -c "$file")
  bits=$(soxi -b "$file")
  encoding=$(soxi -e "$file")
  [[ $type == wav ]] || fail "$name" "type $type, expected wav"
  ((rate == RATE)) || fail "$name" "rate $rate Hz, expected $RATE"
  ((channels == 2)) || fail "$name" "$channels channels, expected 2"
  ((bits == 16)) || fail "$name" "$bits bits, expected 16"
  [[ $encoding == "Signed Integer PCM" ]] || fail "$name" "encoding '$encoding', expected signed PCM"

  local samples expected
  samples=$(soxi -s "$file")
  expected=$((length_ms * RATE / 1000))
  local off=$((samples - expected))
  if ((off < 0)); then
    off=$((-off))
  fi
  ((off <= TOLERANCE_SAMPLES)) ||
    fail "$name" "$samples samples, expected $expected (${length_ms} ms) within 1 ms"

  local stats max min rms
  stats=$(sox "$file" -n stat 2>&1) || {
    fail "$name" "sox stat failed: $stats"
    return
  }
  max=$(stat_value "Maximum amplitude" <<<"$stats")
  min=$(stat_value "Minimum amplitude" <<<"$stats")
  rms=$(stat_value "RMS     amplitude" <<<"$stats")
  ((rms >= MIN_RMS)) || fail "$name" "silent (RMS $rms millionths of full scale)"
  ((max <= MAX_PEAK && -min <= MAX_PEAK)) ||
    fail "$name" "clipping (peak $max / $min millionths of full scale)"

  local seam=""
  if [[ $kind == loop ]]; then
    seam=" seam-ok"
    local ch inside joined
    for ch in 1 2; do
      # Playing the file twice puts the loop's join inside the audio; if that raises the largest
      # sample-to-sample step, the join jumps further than the sound itself ever does: a click.
      inside=$(sox "$file" -n remix "$ch" stat 2>&1)
      joined=$(sox "$file" "$file" -n remix "$ch" stat 2>&1)
      inside=$(stat_value "Maximum delta" <<<"$inside")
      joined=$(stat_value "Maximum delta" <<<"$joined")
      if ((joined > inside + SEAM_SLACK)); then
        fail "$name" "loop join clicks on channel $ch (step $joined vs at most $inside inside)"
        seam=" SEAM-BAD"
      fi
    done
  fi
  printf 'checked %-17s %6d ms  peak %7d  rms %7d (millionths)%s\n' \
    "$name" $((samples * 1000 / RATE)) "$((max > -min ? max : -min))" "$rms" "$seam"
}

if [[ ! -d $DIR ]]; then
  echo "check_sounds: $DIR: no such folder" >&2
  exit 1
fi
for entry in "${EXPECTED[@]}"; do
  read -r name length_ms kind <<<"$entry"
  check_file "$name" "$length_ms" "$kind"
done
# A leftover partial means a run was cut short and did not clean up after itself.
for part in "$DIR"/.*.part; do
  if [[ -e $part ]]; then
    fail "$(basename "$part")" "partial file left behind"
  fi
done

if ((failures > 0)); then
  echo "check_sounds: $failures problem(s) in $DIR" >&2
  exit 1
fi
echo "check_sounds: all ${#EXPECTED[@]} sounds in $DIR are fine"
