#!/usr/bin/env bash
# Renders every sound the game plays, from sox synthesis alone, so the repository carries no
# audio binaries. The build runs this whenever a file in tools/sounds/ changes.
#
#   make_sounds.sh OUTDIR
#
# Outputs are 44.1 kHz, 16-bit, stereo WAV. Every sox call gets -R: noise, pluck excitation
# and dither are then seeded the same way on each run, so a rebuild gives identical bytes and
# the build cache does not churn.
#
# Times inside the script are in samples wherever two pieces must line up exactly (loop
# lengths, note grids); loose values such as fade lengths stay in seconds.
set -euo pipefail

readonly RATE=44100

die() {
  printf 'make_sounds: %s\n' "$*" >&2
  exit 1
}

(($# == 1)) || die "usage: make_sounds.sh OUTDIR"
command -v sox >/dev/null 2>&1 || die "sox not found (Debian package 'sox')"
command -v soxi >/dev/null 2>&1 || die "soxi not found (Debian package 'sox')"

readonly OUT=$1
mkdir -p "$OUT"
WORK=$(mktemp -d "${TMPDIR:-/tmp}/make_sounds.XXXXXX")
readonly WORK

# The partial file must sit next to its final name: a rename within one folder is atomic, a
# move out of /tmp may be a copy. An interrupted run removes its partials on the way out.
cleanup() {
  rm -rf "$WORK"
  rm -f "$OUT"/.*.wav.part
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

samples() { # MILLISECONDS -> sample count
  echo $(($1 * RATE / 1000))
}

# Mono 32-bit intermediate from nothing but synth; "$@" is the synth and effect chain.
render() {
  local dst=$1
  shift
  sox -R -r "$RATE" -c 1 -n -t sox "$dst" "$@"
}

# Sums its inputs at unity gain; plain `sox -m` would scale each input by 1/n.
mix() {
  local dst=$1
  shift
  local -a inputs=()
  local f
  for f in "$@"; do
    inputs+=(-v 1 "$f")
  done
  sox -R -m "${inputs[@]}" -t sox "$dst"
}

# One struck partial: 2 ms attack, an exponential decay that falls 100 dB over DECAY_MS, cut
# (with a 3 ms fade, so the cut never clicks) at LEN_MS, starting START_MS into the sound.
# Synth arguments come first; effects on the partial alone may follow a `--`.
#   tone DST START_MS LEN_MS DECAY_MS GAIN_DB SYNTH_ARGS... [-- EFFECTS...]
tone() {
  local dst=$1 start len decay gain=$5
  start=$(samples "$2")
  len=$(samples "$3")
  decay=$(samples "$4")
  shift 5
  local -a wave=() fx=()
  while (($#)); do
    if [[ $1 == -- ]]; then
      shift
      fx=("$@")
      break
    fi
    wave+=("$1")
    shift
  done
  if ((len < decay)); then
    fx+=(fade t 0 "${len}s" 0.003)
  fi
  render "$dst" synth -n "${decay}s" "${wave[@]}" fade h 0.002 fade l 0 "${decay}s" "${decay}s" \
    "${fx[@]}" gain "$gain" pad "${start}s"
}

# Writes the last step of every sound: exact length, normalised peak, 16-bit stereo WAV,
# renamed into place only once complete.
#   finish SRC NAME LEN_MS PEAK_DB
finish() {
  local src=$1 name=$2 len peak=$4 have got
  local -a fit
  len=$(samples "$3")
  local part="$OUT/.$name.part"
  have=$(soxi -s "$src")
  if ((have < len)); then
    fit=(pad 0 "$((len - have))s")
  else
    fit=(trim 0 "${len}s")
  fi
  sox -R "$src" -r "$RATE" -c 2 -b 16 -e signed-integer -t wav "$part" "${fit[@]}" gain -n "$peak"
  got=$(soxi -s "$part")
  ((got == len)) || die "$name: wrote $got samples, expected $len"
  mv -f "$part" "$OUT/$name"
}

need_samples() { # FILE MIN: a loop built from too little audio would end in silence
  local have
  have=$(soxi -s "$1")
  ((have >= $2)) || die "$1: $have samples, loop needs at least $2"
}

# Loop for a sound that never stops (the engine): SRC must hold LEN+XF samples. The XF samples
# that follow the loop are crossfaded linearly under its start, so the last sample leads into
# the first as into its own continuation; periodic parts pass through unchanged because the two
# linear ramps sum to one.
loop_crossfade() {
  local src=$1 dst=$2 len=$3 xf=$4
  need_samples "$src" $((len + xf))
  sox -R "$src" -t sox "$dst.head" trim 0 "${len}s" fade t "${xf}s"
  sox -R "$src" -t sox "$dst.tail" trim "${len}s" "${xf}s" fade t 0 "${xf}s" "${xf}s"
  mix "$dst" "$dst.head" "$dst.tail"
}

# Loop for music: SRC is one pass of the piece plus the ring-out of its last notes. That ring
# belongs over the start of the next pass, so it is added there, which is exactly what an
# endlessly repeated performance would sound like at any point.
loop_fold() {
  local src=$1 dst=$2 len=$3
  need_samples "$src" "$len"
  local have
  have=$(soxi -s "$src")
  ((have - len <= len)) || die "$src: ring-out longer than the loop"
  if ((have == len)); then
    cp "$src" "$dst"
    return
  fi
  sox -R "$src" -t sox "$dst.head" trim 0 "${len}s"
  sox -R "$src" -t sox "$dst.tail" trim "${len}s"
  mix "$dst" "$dst.head" "$dst.tail"
}

# ---------------------------------------------------------------------------------------------
# Engine

# Five channels: the pulse train, the same at half rate (the uneven firing), three harmonics.
#   engine_partials DST FROM_HZ TO_HZ SAMPLES
engine_partials() {
  local from=$2 to=$3
  sox -R -r "$RATE" -c 5 -n -t sox "$1" synth -n "$4s" \
    square "$from:$to" 0 0 10 square "$(half_hz "$from"):$(half_hz "$to")" 0 0 5 \
    sine "$from:$to" sine "$((2 * from)):$((2 * to))" sine "$((3 * from)):$((3 * to))"
}

half_hz() { # whole Hz -> exactly half of it
  if (($1 % 2)); then echo "$(($1 / 2)).5"; else echo "$(($1 / 2))"; fi
}

# The engine is a train of exhaust pulses at the firing frequency, every other one a little
# stronger (cylinders never fire quite evenly), plus a few clean harmonics for body and some
# brown noise for the intake hiss. The pitch sweeps linearly from F0 to F1 over SWEEP samples,
# then holds F1 for HOLD samples. A linear sweep from 30 to 90 Hz over 2.4 s covers exactly
# 144 cycles, so the held part starts at phase zero and the join is seamless.
#   engine DST F0 F1 SWEEP HOLD LOWPASS_HZ NOISE_DB
engine() {
  local dst=$1 f0=$2 f1=$3 sweep=$4 hold=$5 lowpass=$6 noise_db=$7
  local -a parts=()
  if ((sweep > 0)); then
    engine_partials "$dst.sweep" "$f0" "$f1" "$sweep"
    parts+=("$dst.sweep")
  fi
  engine_partials "$dst.hold" "$f1" "$f1" "$hold"
  parts+=("$dst.hold")
  if ((${#parts[@]} > 1)); then
    sox -R "${parts[@]}" -t sox "$dst.parts"
  else
    cp "${parts[0]}" "$dst.parts"
  fi
  # The square waves sit mostly below zero, hence the highpass to take the offset out.
  sox -R "$dst.parts" -t sox "$dst.pulses" remix -m 1v0.15,2v0.1 \
    highpass 20 lowpass "$lowpass" lowpass "$((lowpass * 3 / 2))"
  sox -R "$dst.parts" -t sox "$dst.body" remix -m 3v0.15,4v0.08,5v0.04
  render "$dst.noise" synth -n "$((sweep + hold))s" brownnoise \
    highpass 80 lowpass "$((lowpass * 2))" gain "$noise_db"
  mix "$dst" "$dst.pulses" "$dst.body" "$dst.noise"
}

make_engine_idle() {
  # 27 Hz firing is a four-cylinder at 810 rpm. 2 s holds exactly 54 of its cycles, the 13.5 Hz
  # unevenness 27 and the 1.5 Hz lilt 3, so all tonal parts repeat by themselves; only the noise
  # needs the crossfade. Half a second of lead-in lets the filters settle before the loop.
  local lead xf len
  lead=$(samples 500)
  len=$(samples 2000)
  xf=$(samples 300)
  engine "$WORK/idle_raw" 27 27 0 $((lead + len + xf)) 300 -20
  sox -R "$WORK/idle_raw" -t sox "$WORK/idle_shaped" tremolo 27 35 tremolo 1.5 12 \
    trim "${lead}s"
  loop_crossfade "$WORK/idle_shaped" "$WORK/idle" "$len" "$xf"
  finish "$WORK/idle" engine_idle.wav 2000 -6
}

make_engine_accel() {
  # The engine pulling under the accelerator, held for as long as the pedal is: a loop, like the
  # idle. 66 Hz firing (about 2000 rpm) gives 132 cycles in 2 s, the 33 Hz unevenness 66 and the
  # 1 Hz surge 2, so the tonal parts repeat by themselves and only the noise is crossfaded. The
  # idle fades out under it over 0.4 s, which covers the step in pitch.
  local lead xf len
  lead=$(samples 500)
  len=$(samples 2000)
  xf=$(samples 300)
  engine "$WORK/accel_raw" 66 66 0 $((lead + len + xf)) 420 -14
  sox -R "$WORK/accel_raw" -t sox "$WORK/accel_rough" overdrive 6 20 highpass 25 \
    tremolo 33 25 tremolo 1 10 trim "${lead}s"
  loop_crossfade "$WORK/accel_rough" "$WORK/accel" "$len" "$xf"
  finish "$WORK/accel" engine_accel.wav 2000 -2
}

# ---------------------------------------------------------------------------------------------
# Effects

make_gear_click() {
  # Two hits: the lever leaving its gate (bright tick) and landing in the next (duller clack).
  tone "$WORK/gc1" 0 150 25 -4 whitenoise -- highpass 1800 lowpass 7000
  tone "$WORK/gc2" 0 150 40 -14 sine 2300
  tone "$WORK/gc3" 38 150 70 -3 whitenoise -- bandpass 1100 1.5q
  tone "$WORK/gc4" 38 150 90 -12 sine 640
  mix "$WORK/gear_click" "$WORK"/gc{1,2,3,4}
  finish "$WORK/gear_click" gear_click.wav 150 -3
}

make_crash() {
  # A falling sine for the thump, broadband noise for the crunch, a few inharmonic partials for
  # the panel ringing on, and a small second rattle of debris.
  tone "$WORK/cr_thump" 0 1500 600 -7 sine 120/38
  tone "$WORK/cr_burst" 0 1500 700 -11 whitenoise -- lowpass 3500 highpass 120
  tone "$WORK/cr_crunch" 8 1500 260 -10 brownnoise -- highpass 500
  tone "$WORK/cr_rattle" 180 1500 320 -18 whitenoise -- bandpass 2600 1q
  local -a ring=()
  local i=0 partial hz decay gain
  for partial in 523:2200:-23 1187:1800:-25 1731:1600:-27 2467:1300:-30 3340:1000:-33; do
    IFS=: read -r hz decay gain <<<"$partial"
    tone "$WORK/cr_ring$i" 12 1500 "$decay" "$gain" sine "$hz" -- tremolo 6 20
    ring+=("$WORK/cr_ring$i")
    i=$((i + 1))
  done
  mix "$WORK/crash" "$WORK"/cr_{thump,burst,crunch,rattle} "${ring[@]}"
  finish "$WORK/crash" crash.wav 1500 -2
}

make_cue() {
  # A rising fourth (G5 to C6), each note a sine with a faster-dying octave partial, like a
  # small bell.
  tone "$WORK/cue1" 0 600 1000 -6 sine %10
  tone "$WORK/cue1o" 0 600 350 -20 sine %22
  tone "$WORK/cue2" 150 450 1000 -4 sine %15
  tone "$WORK/cue2o" 150 450 350 -18 sine %27
  mix "$WORK/cue" "$WORK"/cue{1,1o,2,2o}
  finish "$WORK/cue" cue.wav 600 -3
}

make_button() {
  # Kept low and short so a fast series of taps stays unobtrusive.
  tone "$WORK/bt1" 0 100 30 -10 sine 1400
  tone "$WORK/bt2" 0 100 60 -10 sine 520
  tone "$WORK/bt3" 0 100 15 -16 whitenoise -- highpass 800 lowpass 4000
  mix "$WORK/button" "$WORK"/bt{1,2,3}
  finish "$WORK/button" button.wav 100 -8
}

make_beep_test() {
  render "$WORK/beep" synth -n 10 sine 440 fade q 0.2 10 0.2
  finish "$WORK/beep" beep_test.wav 10000 -20
}

# ---------------------------------------------------------------------------------------------
# Music

# A melodic line in one sox process: each note becomes its own channel of a single synth call,
# `delay` moves every channel to its note's start, and `remix` sums them with each note's
# volume. Events are START_SAMPLES:MIDI_NOTE:VOLUME_PERCENT; all notes of a line share one
# length and envelope, which is what an instrument is here.
#   voice DST INSTRUMENT LEN_SAMPLES EVENT...
voice() {
  local dst=$1 instrument=$2 len=$3
  shift 3
  local wave
  local -a env fx
  case $instrument in
    pluck)
      wave=pluck
      env=(fade t 0 "${len}s" 0.05)
      fx=(lowpass 3200)
      ;;
    bell)
      wave=sine
      env=(fade h 0.004 fade l 0 "${len}s" "${len}s")
      fx=()
      ;;
    pad)
      wave=triangle
      env=(fade h 0.6 "${len}s" 1.2)
      # 0.25 Hz sweeps whole cycles over a 24 s loop, so the chorus joins as seamlessly as
      # the notes do.
      fx=(lowpass 900 chorus 0.7 0.8 40 0.4 0.25 2 -s)
      ;;
    bass)
      wave=triangle
      env=(fade h 0.01 "${len}s" 0.25)
      fx=(lowpass 350)
      ;;
    shaker)
      wave=whitenoise
      env=(fade h 0.002 fade l 0 "${len}s" "${len}s")
      fx=(highpass 6000)
      ;;
    *) die "unknown instrument '$instrument'" ;;
  esac
  local -a tones=() starts=()
  local weights="" event start note volume n=0
  for event in "$@"; do
    IFS=: read -r start note volume <<<"$event"
    n=$((n + 1))
    tones+=("$wave" "%$((note - 69))")
    starts+=("${start}s")
    weights+="${weights:+,}${n}v$((volume / 100)).$(printf '%02d' $((volume % 100)))"
  done
  ((n > 0)) || die "voice $dst has no notes"
  sox -R -r "$RATE" -c "$n" -n -t sox "$dst" synth -n "${len}s" "${tones[@]}" "${env[@]}" \
    delay "${starts[@]}" remix -m "$weights" "${fx[@]}"
}

# Places mono lines in the stereo field, adds a room, folds the ring-out over the start and
# writes the loop.  Each line is FILE:LEFT_PERCENT:RIGHT_PERCENT.
#   arrange NAME LEN_SAMPLES LINE...
arrange() {
  local name=$1 len=$2
  shift 2
  local -a files=()
  local left="" right="" line file l r n=0
  for line in "$@"; do
    IFS=: read -r file l r <<<"$line"
    n=$((n + 1))
    files+=("$file")
    left+="${left:+,}${n}v$((l / 100)).$(printf '%02d' $((l % 100)))"
    right+="${right:+,}${n}v$((r / 100)).$(printf '%02d' $((r % 100)))"
  done
  sox -R -M "${files[@]}" -t sox "$WORK/$name.stereo" remix -m "$left" "$right" \
    pad 0 3 reverb 45 60 80 100 12 -5
  loop_fold "$WORK/$name.stereo" "$WORK/$name.loop" "$len"
  finish "$WORK/$name.loop" "$name.wav" $((len * 1000 / RATE)) -6
}

# Chords are BASS:LOW:MID:HIGH in MIDI note numbers, one per bar.

make_bgm_drive() {
  # C major at 100 bpm: I-vi-IV-V twice and a IV-V turnaround that leads back into the top.
  # Ten 4/4 bars of 2.4 s make the 24 s loop.
  local eighth bar
  eighth=$(samples 300)
  bar=$((8 * eighth))
  local -a chords=(48:60:64:67 45:57:60:64 41:57:60:65 43:55:59:62
    48:60:64:67 45:57:60:64 41:57:60:65 43:55:59:62
    41:57:60:65 43:55:59:62)
  local -a arp_steps=(0 1 2 3 2 1 2 1) arp_volume=(30 22 24 26 22 20 24 20)
  local -a pad=() bass=() arp=() shaker=()
  local b s at root low mid high
  for b in "${!chords[@]}"; do
    IFS=: read -r root low mid high <<<"${chords[b]}"
    at=$((b * bar))
    pad+=("$at:$low:12" "$at:$mid:12" "$at:$high:12")
    bass+=("$at:$root:45" "$((at + 4 * eighth)):$root:35" "$((at + 6 * eighth)):$((root + 7)):28")
    local -a tones=("$((low + 12))" "$((mid + 12))" "$((high + 12))" "$((low + 24))")
    for s in "${!arp_steps[@]}"; do
      arp+=("$((at + s * eighth)):${tones[arp_steps[s]]}:${arp_volume[s]}")
      if ((s % 2)); then
        shaker+=("$((at + s * eighth)):69:8")
      fi
    done
  done
  voice "$WORK/drive_pad" pad $((bar + eighth)) "${pad[@]}"
  voice "$WORK/drive_bass" bass $((2 * eighth)) "${bass[@]}"
  voice "$WORK/drive_arp" pluck $((3 * eighth)) "${arp[@]}"
  voice "$WORK/drive_shaker" shaker "$(samples 60)" "${shaker[@]}"
  arrange bgm_drive $((10 * bar)) \
    "$WORK/drive_pad:60:60" "$WORK/drive_bass:70:70" \
    "$WORK/drive_arp:75:45" "$WORK/drive_shaker:30:50"
}

make_bgm_menu() {
  # F major waltz at 90 bpm: I-iii-IV-I, ii-V-vi-IV, ii-V-I-V7 over twelve 3/4 bars of 2 s.
  # A harp-like broken chord, a slow pad and a sparse bell tune on top.
  local eighth bar
  eighth=$((RATE / 3))
  bar=$((6 * eighth))
  local -a chords=(41:57:60:65 45:57:60:64 46:58:62:65 41:57:60:65
    43:58:62:67 48:55:60:64 50:57:62:65 46:58:62:65
    43:55:58:62 48:55:60:64 41:57:60:65 48:55:58:64)
  # Bell tune: per bar, STEP:NOTE pairs (steps are eighths).
  local -a tune=("0:77 4:76" "0:72 2:76" "0:74 4:77" "0:72"
    "0:74 2:70 4:74" "0:76 4:72" "0:77 4:81" "0:79 2:77"
    "0:79 2:77 4:74" "0:76 4:79" "0:77 4:72" "0:70 2:76")
  local -a harp_steps=(0 2 3 4 3 2) harp_volume=(26 18 20 22 18 16)
  local -a pad=() bass=() harp=() bell=()
  local b s at root low mid high pair step note
  for b in "${!chords[@]}"; do
    IFS=: read -r root low mid high <<<"${chords[b]}"
    at=$((b * bar))
    pad+=("$at:$low:14" "$at:$mid:14" "$at:$high:14")
    bass+=("$at:$root:40")
    local -a tones=("$((root + 12))" "$low" "$mid" "$high" "$((low + 12))")
    for s in "${!harp_steps[@]}"; do
      harp+=("$((at + s * eighth)):${tones[harp_steps[s]]}:${harp_volume[s]}")
    done
    for pair in ${tune[b]}; do
      IFS=: read -r step note <<<"$pair"
      # An octave-and-a-fifth partial, very soft, gives the sine a little shimmer.
      bell+=("$((at + step * eighth)):$note:30" "$((at + step * eighth)):$((note + 19)):4")
    done
  done
  voice "$WORK/menu_pad" pad $((bar + eighth)) "${pad[@]}"
  voice "$WORK/menu_bass" bass $((5 * eighth)) "${bass[@]}"
  voice "$WORK/menu_harp" pluck $((4 * eighth)) "${harp[@]}"
  voice "$WORK/menu_bell" bell $((9 * eighth)) "${bell[@]}"
  arrange bgm_menu $((12 * bar)) \
    "$WORK/menu_pad:60:60" "$WORK/menu_bass:70:70" \
    "$WORK/menu_harp:45:75" "$WORK/menu_bell:65:55"
}

make_engine_idle
make_engine_accel
make_gear_click
make_crash
make_cue
make_button
make_beep_test
make_bgm_drive
make_bgm_menu
