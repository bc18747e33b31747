#!/usr/bin/env bash
# Synthesises every sound and music piece of Solvane with sox and writes the audio banks.
#
#   tools/audio/make-sounds.sh            # regenerate samples, banks and GUIDs.txt
#   tools/audio/make-sounds.sh --banks    # rewrite only the banks and GUIDs.txt
#
# Output (committed, so a fresh clone never runs this):
#   Solvane/Assets/Audio/Desktop/Samples/{UI,SFX,Music}/*.ogg
#   Solvane/Assets/Audio/Desktop/{Master Bank,SFX,Music,Master Bank.strings}.bank
#   Solvane/Assets/Audio/GUIDs.txt
# The bank format is described in Solvane/Assets/Audio/README.md.
#
# Every random choice uses a fixed seed (sox -R) and GUIDs are hashes of the paths, so running the
# script twice gives the same banks and, with the same sox build, the same samples.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/../.." && pwd)
AUDIO=$ROOT/Solvane/Assets/Audio
DESKTOP=$AUDIO/Desktop
SAMPLES=$DESKTOP/Samples
RATE=48000

command -v sox >/dev/null || { echo "make-sounds: sox is missing (apt-get install sox libsox-fmt-all)" >&2; exit 1; }

TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT

# sox with repeatable dither and noise, quiet unless something fails
sx() { sox -R -V1 "$@"; }

# Midi note number of a name such as A3, C#4 or Bb2
midi() {
  local n=$1 base acc=0 oct
  case ${n:0:1} in C) base=0;; D) base=2;; E) base=4;; F) base=5;; G) base=7;; A) base=9;; B) base=11;; esac
  n=${n:1}
  case ${n:0:1} in '#') acc=1; n=${n:1};; b) acc=-1; n=${n:1};; esac
  oct=$n
  echo $(( (oct + 1) * 12 + base + acc ))
}

# Frequency in Hz of a note name
hz() { awk -v m="$(midi "$1")" 'BEGIN { printf "%.3f", 440 * 2 ^ ((m - 69) / 12) }'; }

# Peak-normalises a mono wav to the given dBFS and writes OGG Vorbis
encode() { # in.wav out.ogg peakdB [quality]
  mkdir -p "$(dirname "$2")"
  sx "$1" -C "${4:-4}" "$2" channels 1 gain -n "$3"
}

# Tempi of the music pieces; a 16th note is a whole number of samples, so tracks never drift
BPM_DESPITE=124 BPM_PULL=100 BPM_URGE=136 BPM_MENU=92
step_for() { echo $(( RATE * 15 / $1 )); }                                  # samples per 16th
bar_secs() { awk -v s="$1" -v r=$RATE 'BEGIN{printf "%.6f", s*16/r}'; }      # seconds per bar
loop_secs() { awk -v s="$1" -v b="$2" -v r=$RATE 'BEGIN{printf "%.6f", s*16*b/r}'; }

if [ "${1:-}" != "--banks" ]; then

rm -rf "$SAMPLES"
mkdir -p "$SAMPLES/UI" "$SAMPLES/SFX" "$SAMPLES/Music"

# ---------------------------------------------------------------------------------------------
# Building blocks
# ---------------------------------------------------------------------------------------------

# Blank audio of the given length
silence() { sx -r $RATE -n "$1" synth "$2" sine 0 gain -200; }

# Mixes files each shifted by a start time: mixat out.wav file1 t1 file2 t2 ...
mixat() {
  local out=$1; shift
  local args=() i=0
  while [ $# -gt 0 ]; do
    sx "$1" "$TMP/mixat_$i.wav" pad "$2"
    args+=("$TMP/mixat_$i.wav"); shift 2; i=$((i + 1))
  done
  if [ ${#args[@]} -eq 1 ]; then cp "${args[0]}" "$out"; else sx -m "${args[@]}" "$out"; fi
}

# A glassy bubble: a short sine whose pitch rises, as a bubble leaving liquid does
bubble() { # out.wav startHz endHz seconds
  sx -r $RATE -n "$1" synth "$4" sine "$2:$3" fade q 0.004 "$4" "$(awk -v d="$4" 'BEGIN{print d*0.7}')"
}

# ---------------------------------------------------------------------------------------------
# User interface
# ---------------------------------------------------------------------------------------------
ui() { encode "$TMP/$1.wav" "$SAMPLES/UI/$1.ogg" "$2"; }

# Navigation tick: a soft glass tap
sx -r $RATE -n "$TMP/a.wav" synth 0.05 sine 2400 fade q 0.001 0.05 0.045
sx -r $RATE -n "$TMP/b.wav" synth 0.05 sine 3600 fade q 0.001 0.03 0.028 gain -8
sx -m "$TMP/a.wav" "$TMP/b.wav" "$TMP/scroll.wav" lowpass 6000
ui scroll -10

# Parameter tick, pitched by its "value" parameter at play time
sx -r $RATE -n "$TMP/param.wav" synth 0.06 triangle 1500 fade q 0.001 0.06 0.055 highpass 400
ui param -9

# Confirm: two rising bell notes
bell() { # out.wav note seconds
  local f; f=$(hz "$2")
  sx -r $RATE -c 3 -n "$1" synth "$3" sine "$f" sine "$(awk -v f="$f" 'BEGIN{print f*2.01}')" \
    sine "$(awk -v f="$f" 'BEGIN{print f*3.98}')" remix 1v0.7,2v0.25,3v0.08 fade q 0.002 "$3" "$(awk -v d="$3" 'BEGIN{print d*0.9}')"
}
bell "$TMP/y1.wav" E5 0.25; bell "$TMP/y2.wav" B5 0.45
mixat "$TMP/yes0.wav" "$TMP/y1.wav" 0 "$TMP/y2.wav" 0.08
sx "$TMP/yes0.wav" "$TMP/yes.wav" reverb 30 50 40 gain -3
ui yes -4

# Back / refuse: two falling muffled notes
soft() { # out.wav note seconds
  sx -r $RATE -n "$1" synth "$3" square "$(hz "$2")" lowpass 900 lowpass 900 fade q 0.003 "$3" "$(awk -v d="$3" 'BEGIN{print d*0.8}')"
}
soft "$TMP/n1.wav" E4 0.12; soft "$TMP/n2.wav" B3 0.22
mixat "$TMP/no0.wav" "$TMP/n1.wav" 0 "$TMP/n2.wav" 0.09
sx "$TMP/no0.wav" "$TMP/no.wav" reverb 20 50 30
ui no -5

# Ability added / removed: a bubble popping up with a sparkle, or sinking
bubble "$TMP/p1.wav" 400 1400 0.09
bell "$TMP/p2.wav" A6 0.25
mixat "$TMP/add0.wav" "$TMP/p1.wav" 0 "$TMP/p2.wav" 0.06
sx "$TMP/add0.wav" "$TMP/ability_add.wav" reverb 25 50 40
ui ability_add -5
sx -r $RATE -n "$TMP/ability_remove0.wav" synth 0.16 sine 1100:300 fade q 0.003 0.16 0.12
sx "$TMP/ability_remove0.wav" "$TMP/ability_remove.wav" reverb 20 50 30
ui ability_remove -6

# Panels gliding in and out: a breathy sweep
glide() { # out.wav fromHz toHz
  sx -r $RATE -n "$TMP/g_noise.wav" synth 0.35 pinknoise sinc 300-3000 fade q 0.12 0.35 0.2
  sx -r $RATE -n "$TMP/g_tone.wav" synth 0.35 sine "$2:$3" fade q 0.1 0.35 0.2 gain -14
  sx -m "$TMP/g_noise.wav" "$TMP/g_tone.wav" "$1"
}
glide "$TMP/glide_in.wav" 300 900;  ui glide_in -9
glide "$TMP/glide_out.wav" 900 300; ui glide_out -9

# Pop-ups appearing and leaving
sx -r $RATE -n "$TMP/pop_in.wav" synth 0.08 sine 350:1300 fade q 0.002 0.08 0.05
ui pop_in -6
sx -r $RATE -n "$TMP/pop_out.wav" synth 0.08 sine 1300:350 fade q 0.002 0.08 0.05
ui pop_out -7

# Countdown: "ready" beeps and the final "go"
beep() { # out.wav note seconds
  local f; f=$(hz "$2")
  sx -r $RATE -c 2 -n "$TMP/beep0.wav" synth "$3" sine "$f" triangle "$(awk -v f="$f" 'BEGIN{print f*2}')" \
    remix 1v0.8,2v0.2 fade q 0.004 "$3" 0.08
  sx "$TMP/beep0.wav" "$1" reverb 20 50 30
}
beep "$TMP/timer_ready.wav" E5 0.16; ui timer_ready -5
beep "$TMP/timer_go.wav" E6 0.5;     ui timer_go -3

# ---------------------------------------------------------------------------------------------
# Gameplay sounds
# ---------------------------------------------------------------------------------------------
sfx() { encode "$TMP/$1.wav" "$SAMPLES/SFX/$1.ogg" "$2"; }

# Shot: a liquid "bloop" fired out of a glass nozzle, three takes picked at random
i=1
for f in "1300 300" "1150 280" "1450 330"; do
  set -- $f
  sx -r $RATE -n "$TMP/s_tone.wav" synth 0.16 sine "$1:$2" fade q 0.002 0.16 0.12
  sx -r $RATE -n "$TMP/s_click.wav" synth 0.02 noise lowpass 4000 fade q 0.001 0.02 0.018 gain -10
  sx -m "$TMP/s_tone.wav" "$TMP/s_click.wav" "$TMP/shoot_$i.wav" echo 0.8 0.5 35 0.2
  sfx "shoot_$i" -3
  i=$((i + 1))
done

# Scatter pellet: shorter and thinner than a shot
sx -r $RATE -n "$TMP/scatter_one0.wav" synth 0.11 sine 1700:420 fade q 0.002 0.11 0.08
sx "$TMP/scatter_one0.wav" "$TMP/scatter_one.wav" echo 0.8 0.5 25 0.25
sfx scatter_one -4

# Scatter burst: a spray of pellets a few milliseconds apart
parts=(); t=0
for f in 1750 1500 1900 1350 1650 1450; do
  sx -r $RATE -n "$TMP/sp_$f.wav" synth 0.12 sine "$f:$((f / 4))" fade q 0.002 0.12 0.09
  parts+=("$TMP/sp_$f.wav" "$t"); t=$(awk -v t="$t" 'BEGIN{print t+0.018}')
done
sx -r $RATE -n "$TMP/sp_noise.wav" synth 0.08 noise sinc 800-5000 fade q 0.001 0.08 0.07 gain -12
mixat "$TMP/scatter_many0.wav" "${parts[@]}" "$TMP/sp_noise.wav" 0
sx "$TMP/scatter_many0.wav" "$TMP/scatter_many.wav" echo 0.8 0.5 30 0.25
sfx scatter_many -2

# Scatter charge: a short rising charge, played at every charge step
sx -r $RATE -n "$TMP/scatter_charge0.wav" synth 0.28 triangle 300:900 tremolo 30 60 fade q 0.02 0.28 0.1
sx "$TMP/scatter_charge0.wav" "$TMP/scatter_charge.wav" echo 0.8 0.6 40 0.3
sfx scatter_charge -8

# Hurt: a small creature yelp, three takes
i=1
for f in "620 430 34" "540 380 30" "700 470 38"; do
  set -- $f
  sx -r $RATE -n "$TMP/hurt0.wav" synth 0.22 sawtooth "$1:$2" tremolo "$3" 45 \
    bandpass 900 1.2q lowpass 2500 fade q 0.005 0.22 0.12
  sx "$TMP/hurt0.wav" "$TMP/hurt_$i.wav" reverb 15 50 20
  sfx "hurt_$i" -4
  i=$((i + 1))
done

# Stunned: a dizzy wobble spiralling down
sx -r $RATE -n "$TMP/stunned0.wav" synth 0.8 sine 900:450 tremolo 9 70 fade q 0.01 0.8 0.4
sx "$TMP/stunned0.wav" "$TMP/stunned.wav" chorus 0.7 0.9 55 0.4 0.25 2 -t reverb 30
sfx stunned -6

# Dead: a squelchy collapse then a wet splat
sx -r $RATE -n "$TMP/dead_voice.wav" synth 0.7 sawtooth 480:70 tremolo 18 60 lowpass 1400 fade q 0.01 0.7 0.4
sx -r $RATE -n "$TMP/dead_splat.wav" synth 0.35 brownnoise lowpass 1200 fade q 0.002 0.35 0.33
bubble "$TMP/dead_b1.wav" 250 700 0.07
bubble "$TMP/dead_b2.wav" 300 900 0.06
mixat "$TMP/dead0.wav" "$TMP/dead_voice.wav" 0 "$TMP/dead_splat.wav" 0.45 "$TMP/dead_b1.wav" 0.62 "$TMP/dead_b2.wav" 0.75
sx "$TMP/dead0.wav" "$TMP/dead.wav" reverb 30 50 50
sfx dead -2

# Shield: a shimmering dome rising, a ping when it absorbs, glass breaking when it fails
sx -r $RATE -c 3 -n "$TMP/rise0.wav" synth 0.7 sine 300:900 sine 450:1350 sine 600:1800 remix - \
  tremolo 14 25 fade q 0.15 0.7 0.3
sx "$TMP/rise0.wav" "$TMP/shield_rise.wav" chorus 0.7 0.9 50 0.4 0.25 2 -t reverb 40
sfx shield_rise -5
bell "$TMP/absorb0.wav" F#6 0.4
sx "$TMP/absorb0.wav" "$TMP/shield_absorb.wav" reverb 40
sfx shield_absorb -5
parts=(); t=0
for k in 1 2 3 4 5; do
  sx -r $RATE -n "$TMP/crack_$k.wav" synth 0.06 whitenoise highpass $((2000 + k * 500)) fade q 0.001 0.06 0.055
  parts+=("$TMP/crack_$k.wav" "$t"); t=$(awk -v t="$t" -v k=$k 'BEGIN{print t+0.02+k*0.012}')
done
sx -r $RATE -n "$TMP/break_tone.wav" synth 0.5 sine 1500:400 fade q 0.002 0.5 0.45 gain -6
mixat "$TMP/break0.wav" "${parts[@]}" "$TMP/break_tone.wav" 0
sx "$TMP/break0.wav" "$TMP/shield_break.wav" reverb 40
sfx shield_break -3

# Sprint: a fast whoosh through liquid
sx -r $RATE -n "$TMP/sprint_noise.wav" synth 0.4 pinknoise sinc 500-5000 fade q 0.05 0.4 0.3
sx -r $RATE -n "$TMP/sprint_tone.wav" synth 0.4 sine 250:900 fade q 0.05 0.4 0.3 gain -12
sx -m "$TMP/sprint_noise.wav" "$TMP/sprint_tone.wav" "$TMP/sprint.wav" bend 0,400,0.3
sfx sprint -5

# Bomb drop: a heavy plop
sx -r $RATE -n "$TMP/drop_tone.wav" synth 0.18 sine 520:110 fade q 0.002 0.18 0.14
bubble "$TMP/drop_b.wav" 350 800 0.06
mixat "$TMP/bomb_drop0.wav" "$TMP/drop_tone.wav" 0 "$TMP/drop_b.wav" 0.12
sx "$TMP/bomb_drop0.wav" "$TMP/bomb_drop.wav" reverb 20
sfx bomb_drop -4

# Bomb explosion: a deep thump under a burst of noise with a crackling tail, two takes
for k in 1 2; do
  sx -r $RATE -n "$TMP/ex_thump.wav" synth 0.6 sine "$((90 + k * 10)):32" fade q 0.002 0.6 0.5
  sx -r $RATE -n "$TMP/ex_body.wav" synth 1.4 brownnoise lowpass $((700 + k * 150)) fade q 0.003 1.4 1.3
  sx -r $RATE -n "$TMP/ex_crack.wav" synth 0.5 whitenoise highpass 2500 tremolo $((23 + k * 4)) 90 fade q 0.002 0.5 0.45 gain -10
  mixat "$TMP/ex0.wav" "$TMP/ex_thump.wav" 0 "$TMP/ex_body.wav" 0 "$TMP/ex_crack.wav" 0.03
  sx "$TMP/ex0.wav" "$TMP/bomb_explode_$k.wav" overdrive 6 reverb 50 50 60
  sfx "bomb_explode_$k" -1
done

# Laser: a humming beam; rendered three loops long and cut from the middle so it loops seamlessly
sx -r $RATE -c 4 -n "$TMP/laser0.wav" synth 3 sawtooth 220 sawtooth 221 square 110 sine 880 remix 1v0.4,2v0.4,3v0.15,4v0.15 \
  lowpass 2600 tremolo 40 30 phaser 0.8 0.74 3 0.4 1 -t
sx "$TMP/laser0.wav" "$TMP/laser.wav" trim 1 1
sfx laser -6

# Poison drop: a glob landing, then a few bubbles rising through it
sx -r $RATE -n "$TMP/po_glob.wav" synth 0.2 sine 380:120 fade q 0.003 0.2 0.15
bubble "$TMP/po_1.wav" 300 760 0.07
bubble "$TMP/po_2.wav" 420 1000 0.05
bubble "$TMP/po_3.wav" 350 880 0.06
bubble "$TMP/po_4.wav" 500 1200 0.045
mixat "$TMP/poison0.wav" "$TMP/po_glob.wav" 0 "$TMP/po_1.wav" 0.12 "$TMP/po_2.wav" 0.21 "$TMP/po_3.wav" 0.33 "$TMP/po_4.wav" 0.41
sx "$TMP/poison0.wav" "$TMP/poison_drop.wav" reverb 30
sfx poison_drop -4

# Synapsis arc: crackling electricity between two creatures
sx -r $RATE -n "$TMP/arc_buzz.wav" synth 0.55 square 60 lowpass 1800 tremolo 47 80 fade q 0.005 0.55 0.3 gain -6
sx -r $RATE -n "$TMP/arc_noise.wav" synth 0.55 whitenoise sinc 1500-7000 tremolo 31 95 fade q 0.002 0.55 0.35
sx -r $RATE -n "$TMP/arc_zap.wav" synth 0.12 sawtooth 2600:300 fade q 0.001 0.12 0.1 gain -6
mixat "$TMP/arc0.wav" "$TMP/arc_buzz.wav" 0 "$TMP/arc_noise.wav" 0 "$TMP/arc_zap.wav" 0
sx "$TMP/arc0.wav" "$TMP/syn_arc.wav" reverb 20
sfx syn_arc -4

# Synapsis shot: a quick zap
sx -r $RATE -n "$TMP/syn_shot0.wav" synth 0.16 sawtooth 2200:250 lowpass 5000 fade q 0.001 0.16 0.12
sx "$TMP/syn_shot0.wav" "$TMP/syn_shot.wav" echo 0.8 0.5 30 0.3
sfx syn_shot -5

# Level: bubbles forming and bursting, the geyser, the match timer
parts=(); t=0
for f in 260 320 300 380 350 440 400; do
  bubble "$TMP/bf_$f.wav" "$f" $((f * 5 / 2)) 0.07
  parts+=("$TMP/bf_$f.wav" "$t"); t=$(awk -v t="$t" 'BEGIN{print t+0.075}')
done
mixat "$TMP/bubble_form0.wav" "${parts[@]}"
sx "$TMP/bubble_form0.wav" "$TMP/bubble_form.wav" reverb 30
sfx bubble_form -5
sx -r $RATE -n "$TMP/bp_pop.wav" synth 0.05 sine 900:2400 fade q 0.001 0.05 0.04
sx -r $RATE -n "$TMP/bp_splash.wav" synth 0.4 whitenoise sinc 1000-6000 fade q 0.003 0.4 0.38 gain -6
mixat "$TMP/bubble_puncture0.wav" "$TMP/bp_pop.wav" 0 "$TMP/bp_splash.wav" 0.02
sx "$TMP/bubble_puncture0.wav" "$TMP/bubble_puncture.wav" reverb 30
sfx bubble_puncture -4
sx -r $RATE -n "$TMP/gy_steam.wav" synth 1.3 pinknoise sinc 200-4000 fade q 0.02 1.3 1.0
sx -r $RATE -n "$TMP/gy_rumble.wav" synth 1.3 brownnoise lowpass 300 fade q 0.01 1.3 0.9
mixat "$TMP/geyser_burst0.wav" "$TMP/gy_steam.wav" 0 "$TMP/gy_rumble.wav" 0 "$TMP/po_1.wav" 0.3 "$TMP/po_3.wav" 0.5 "$TMP/po_2.wav" 0.7
sx "$TMP/geyser_burst0.wav" "$TMP/geyser_burst.wav" reverb 40
sfx geyser_burst -2
sx -r $RATE -n "$TMP/geyser_ready0.wav" synth 3 brownnoise lowpass 400 tremolo 6 40
sx "$TMP/geyser_ready0.wav" "$TMP/geyser_ready.wav" trim 1 1
sfx geyser_ready -6
sx -r $RATE -n "$TMP/game_timer0.wav" synth 0.07 square 1000 lowpass 3000 fade q 0.001 0.07 0.06
sx "$TMP/game_timer0.wav" "$TMP/game_timer.wav" reverb 10
sfx game_timer -9

# Game over: a short bright jingle over a glowing chord
notes=(C5 E5 G5 C6); t=0; parts=()
for n in "${notes[@]}"; do
  bell "$TMP/go_$n.wav" "$n" 0.9; parts+=("$TMP/go_$n.wav" "$t"); t=$(awk -v t="$t" 'BEGIN{print t+0.14}')
done
sx -r $RATE -c 3 -n "$TMP/go_pad.wav" synth 2.4 triangle "$(hz C4)" triangle "$(hz E4)" triangle "$(hz G4)" remix - \
  fade q 0.3 2.4 1.4 gain -4
mixat "$TMP/game_over0.wav" "${parts[@]}" "$TMP/go_pad.wav" 0.42
sx "$TMP/game_over0.wav" "$TMP/game_over.wav" reverb 50 50 80
sfx game_over -2

# The onlookers: a lab full of small creatures reacting with an "ooh" over a murmur, three takes.
# Each voice is a buzzy tone through the two formants of an "oh", gliding up then down
voice() { # out.wav baseHz seconds
  local up; up=$(awk -v f="$2" 'BEGIN{print f*1.25}')
  sx -r $RATE -n "$1" synth "$3" sawtooth "$2:$up" bandpass 500 3q bandpass 900 2q gain 14 \
    bend 0.25,300,0.2 0.5,-500,0.5 fade q 0.25 "$3" 0.6
}
murmur() { # out.wav seconds: syllables of many voices under a low-pass, like a crowd behind glass
  local parts=() k f v
  for k in 1 2 3 4 5 6; do
    f=$((130 + k * 23))
    sx -r $RATE -n "$TMP/mu_$k.wav" synth "$2" sawtooth $f bandpass $((400 + k * 90)) 2q gain 12 \
      tremolo "$(awk -v k=$k 'BEGIN{print 3.1+k*0.7}')" 85 tremolo "$(awk -v k=$k 'BEGIN{print 0.7+k*0.23}')" 60
    parts+=("$TMP/mu_$k.wav" 0)
  done
  mixat "$1" "${parts[@]}"
}
for take in 1 2 3; do
  murmur "$TMP/sc_bed.wav" 2.6
  parts=("$TMP/sc_bed.wav" 0)
  for k in 1 2 3 4 5; do
    voice "$TMP/sc_v$k.wav" $((150 + (k * 37 + take * 19) % 110)) 1.7
    parts+=("$TMP/sc_v$k.wav" "$(awk -v k=$k -v t=$take 'BEGIN{print 0.05*k+0.02*t}')")
  done
  mixat "$TMP/sc0.wav" "${parts[@]}"
  sx "$TMP/sc0.wav" "$TMP/scientists_$take.wav" lowpass 2500 reverb 60 50 70 fade q 0.05 2.6 0.8
  sfx "scientists_$take" -3
done

# ---------------------------------------------------------------------------------------------
# Music
#
# A tiny step sequencer: a track is a list of "note:steps" tokens on a 16th-note grid, where a note
# is a name (A3), a chord (A3+C4+E4) or r for a rest. Notes are synthesised once per instrument,
# pitch and length and concatenated, so every track of a piece lines up to the sample. Sections are
# rendered three times over and cut from the middle, so reverb and echo tails wrap around the loop.
# ---------------------------------------------------------------------------------------------
NOTES=$TMP/notes; mkdir -p "$NOTES"

note() { # instrument notes samples -> prints the wav path
  local key="$1_${2//+/_}_$3" out
  out=$NOTES/$key.wav
  if [ ! -f "$out" ]; then
    if [ "$2" = r ]; then
      sx -r $RATE -n "$out" synth "$3s" sine 0 gain -200
    else
      local fs=() n
      for n in ${2//+/ }; do fs+=("$(hz "$n")"); done
      instrument "$1" "$out" "$3" "${fs[@]}"
    fi
  fi
  echo "$out"
}

instrument() { # name out samples freqs...
  local name=$1 out=$2 len=$3; shift 3
  local n=$# gens=() f secs rel
  secs=$(awk -v l="$len" -v r=$RATE 'BEGIN{print l/r}')
  rel=$(awk -v s="$secs" 'BEGIN{print s*0.6}')
  case $name in
    pluck) # bright plucked string for arpeggios
      for f in "$@"; do gens+=(pluck "$f"); done
      sx -r $RATE -c "$n" -n "$out" synth "${len}s" "${gens[@]}" remix - lowpass 5000 fade q 0.002 "${len}s" "$rel" ;;
    glass) # sine bell, the "glowing" colour of the pieces
      for f in "$@"; do gens+=(sine "$f" sine "$(awk -v f="$f" 'BEGIN{print f*3.01}')"); done
      sx -r $RATE -c $((n * 2)) -n "$out" synth "${len}s" "${gens[@]}" remix - fade q 0.003 "${len}s" "$rel" ;;
    pad) # soft detuned chord that swells in and out over its length
      for f in "$@"; do gens+=(triangle "$f" sawtooth "$(awk -v f="$f" 'BEGIN{print f*1.004}')"); done
      sx -r $RATE -c $((n * 2)) -n "$out" synth "${len}s" "${gens[@]}" remix - lowpass 1400 lowpass 1800 \
        fade q "$(awk -v s="$secs" 'BEGIN{print s*0.25}')" "${len}s" "$(awk -v s="$secs" 'BEGIN{print s*0.3}')" ;;
    bass) # round square bass
      sx -r $RATE -n "$out" synth "${len}s" square "$1" lowpass 500 lowpass 700 fade q 0.004 "${len}s" "$(awk -v s="$secs" 'BEGIN{print s*0.3}')" ;;
    lead) # singing lead with a little tremolo
      for f in "$@"; do gens+=(square "$f" sine "$(awk -v f="$f" 'BEGIN{print f*2}')"); done
      sx -r $RATE -c $((n * 2)) -n "$out" synth "${len}s" "${gens[@]}" remix - lowpass 2200 tremolo 5.5 20 \
        fade q 0.01 "${len}s" "$(awk -v s="$secs" 'BEGIN{print s*0.35}')" ;;
    kick) percussion "$out" "$len" 0.3 sine 140:42 ;;
    hat) percussion "$out" "$len" 0.04 whitenoise highpass 7000 gain -6 ;;
    snare) # a wet clap: filtered noise with a drop of tone
      percussion "$out" "$len" 0.16 whitenoise sinc 300-6000 ;;
    drip) # a liquid drop used as percussion
      percussion "$out" "$len" 0.07 sine "$1:$(awk -v f="$1" 'BEGIN{print f*2.5}')" ;;
  esac
}

# A hit that dies away within its own length, then silence up to the note's length:
# percussion out samples seconds generator args... effects...
percussion() {
  local out=$1 len=$2 secs=$3 hit; shift 3
  hit=$(awk -v s="$secs" -v r=$RATE -v l="$len" 'BEGIN{h=int(s*r); print (h<l)?h:l}')
  sx -r $RATE -n "$out" synth "${hit}s" "$@" fade q 0.001 "${hit}s" "$(( hit * 9 / 10 ))s" pad 0 "$(( len - hit ))s"
}

# Renders a token list with an instrument: track out.wav instrument stepSamples "tokens"
track() {
  local out=$1 inst=$2 step=$3 tokens=$4 files=() t
  for t in $tokens; do files+=("$(note "$inst" "${t%%:*}" $(( ${t##*:} * step )))"); done
  if [ ${#files[@]} -eq 1 ]; then cp "${files[0]}" "$out"; else sx "${files[@]}" "$out"; fi
}

# Repeats a token list: rep count "tokens"
rep() { local i s=""; for ((i = 0; i < $1; i++)); do s="$s $2"; done; echo "$s"; }

# One bar of 16th arpeggio over the given chord notes, up and down
arp16() {
  local ns=("$@") n=${#ns[@]} i s="" seq=()
  for ((i = 0; i < n; i++)); do seq+=("${ns[$i]}"); done
  for ((i = n - 2; i > 0; i--)); do seq+=("${ns[$i]}"); done
  for ((i = 0; i < 16; i++)); do s="$s ${seq[$((i % ${#seq[@]}))]}:1"; done
  echo "$s"
}
# Same over 8ths
arp8() {
  local ns=("$@") n=${#ns[@]} i s="" seq=()
  for ((i = 0; i < n; i++)); do seq+=("${ns[$i]}"); done
  for ((i = n - 2; i > 0; i--)); do seq+=("${ns[$i]}"); done
  for ((i = 0; i < 8; i++)); do s="$s ${seq[$((i % ${#seq[@]}))]}:2"; done
  echo "$s"
}

# Mixes rendered tracks (file gain pairs), loops the mix three times, adds the room and cuts the
# middle copy: section out.ogg seconds reverb file gain file gain ...
section() {
  local out=$1 secs=$2 rev=$3; shift 3
  local args=()
  while [ $# -gt 0 ]; do args+=(-v "$2" "$1"); shift 2; done
  sx -m "${args[@]}" "$TMP/sec_mix.wav"
  sx "$TMP/sec_mix.wav" "$TMP/sec_mix.wav" "$TMP/sec_mix.wav" "$TMP/sec_3x.wav"
  sx "$TMP/sec_3x.wav" "$TMP/sec_wet.wav" reverb "$rev" 50 80 trim "$secs" "$secs"
  # Sections of a piece keep their relative loudness: later sections are a little louder, by RMS,
  # but never closer than 1 dB to full scale
  local n=${out##*_}; n=${n%.ogg}
  local g; g=$(sox "$TMP/sec_wet.wav" -n stat 2>&1 | awk -v n="$n" '
    /Maximum amplitude/ { mx = $3 } /Minimum amplitude/ { mn = -$3 } /RMS +amplitude/ { r = $3 }
    END { p = (mx > mn) ? mx : mn; t = -17 + 1.5 * n; g = t - 20 * log(r) / log(10);
          c = -1 - 20 * log(p) / log(10); printf "%.2f", (g < c) ? g : c }')
  mkdir -p "$(dirname "$out")"
  sx "$TMP/sec_wet.wav" -C 0 "$out" gain "$g"
}


# Gameplay: "Despite", A minor, driving. Am F C G
piece_despite() {
  local st; st=$(step_for $BPM_DESPITE); local secs; secs=$(loop_secs "$st" 16)
  local prog=("A3+C4+E4+A4" "F3+A3+C4+F4" "C4+E4+G4+C5" "G3+B3+D4+G4")
  local arp="" pad="" lead="" c
  for c in "${prog[@]}"; do arp="$arp $(arp16 ${c//+/ })"; pad="$pad $c:16"; done
  track "$TMP/d_arp.wav" pluck "$st" "$(rep 4 "$arp")"
  track "$TMP/d_pad.wav" pad "$st" "$(rep 4 "$pad")"
  # Bass follows one chord per bar: rebuild it bar by bar so the four chords repeat four times
  local b1="A2:2 A2:2 r:2 A2:2 A2:2 r:2 E2:2 A2:2" b2="F2:2 F2:2 r:2 F2:2 F2:2 r:2 C3:2 F2:2"
  local b3="C3:2 C3:2 r:2 C3:2 C3:2 r:2 G2:2 C3:2" b4="G2:2 G2:2 r:2 G2:2 G2:2 r:2 D3:2 G2:2"
  track "$TMP/d_bass.wav" bass "$st" "$(rep 4 "$b1 $b2 $b3 $b4")"
  track "$TMP/d_kick.wav" kick "$st" "$(rep 64 'C1:4')"
  track "$TMP/d_hat.wav" hat "$st" "$(rep 64 'r:2 C1:2')"
  track "$TMP/d_snare.wav" snare "$st" "$(rep 32 'r:4 C1:4')"
  lead="E5:6 D5:2 C5:4 B4:4 A4:6 C5:2 F5:8 E5:6 G5:2 E5:4 C5:4 D5:12 B4:4"
  lead="$lead E5:6 D5:2 C5:4 E5:4 F5:6 E5:2 C5:8 G5:6 E5:2 C5:4 E5:4 D5:8 B4:8"
  track "$TMP/d_lead.wav" lead "$st" "$(rep 2 "$lead")"
  section "$SAMPLES/Music/despite_1.ogg" "$secs" 40 "$TMP/d_pad.wav" 0.5 "$TMP/d_arp.wav" 0.35 "$TMP/d_hat.wav" 0.15
  section "$SAMPLES/Music/despite_2.ogg" "$secs" 40 "$TMP/d_pad.wav" 0.45 "$TMP/d_arp.wav" 0.3 "$TMP/d_bass.wav" 0.45 \
    "$TMP/d_kick.wav" 0.55 "$TMP/d_hat.wav" 0.18
  section "$SAMPLES/Music/despite_3.ogg" "$secs" 40 "$TMP/d_pad.wav" 0.4 "$TMP/d_arp.wav" 0.25 "$TMP/d_bass.wav" 0.45 \
    "$TMP/d_kick.wav" 0.55 "$TMP/d_hat.wav" 0.18 "$TMP/d_snare.wav" 0.3 "$TMP/d_lead.wav" 0.3
}

# Gameplay: "Pull", D minor, slow and magnetic. Dm Bb Gm A
piece_pull() {
  local st; st=$(step_for $BPM_PULL); local secs; secs=$(loop_secs "$st" 12)
  local prog=("D4+F4+A4" "Bb3+D4+F4" "G3+Bb3+D4" "A3+C#4+E4")
  local glass="" pad="" bass="" lead="" drips="" c i
  for c in "${prog[@]}"; do glass="$glass $(arp8 ${c//+/ })"; pad="$pad $c:16"; done
  bass="D2:6 D2:2 r:4 D2:4 Bb1:6 Bb1:2 r:4 Bb1:4 G1:6 G1:2 r:4 G1:4 A1:6 A1:2 r:4 A1:4"
  drips="C1:3 r:3 C1:2 r:4 C1:2 r:2"
  track "$TMP/p_glass.wav" glass "$st" "$(rep 3 "$glass")"
  track "$TMP/p_pad.wav" pad "$st" "$(rep 3 "$pad")"
  track "$TMP/p_bass.wav" bass "$st" "$(rep 3 "$bass")"
  track "$TMP/p_kick.wav" kick "$st" "$(rep 12 'C1:6 C1:2 r:4 C1:4')"
  track "$TMP/p_drip.wav" drip "$st" "$(rep 12 "$(echo "$drips" | sed 's/C1/A5/g')")"
  track "$TMP/p_hat.wav" hat "$st" "$(rep 48 'r:2 C1:1 C1:1')"
  lead="A4:8 G4:4 F4:4 D5:12 r:4 Bb4:8 A4:4 G4:4 E4:12 r:4"
  lead="$lead A4:8 C5:4 D5:4 F5:8 E5:8 D5:6 C5:2 Bb4:8 A4:16"
  lead="$lead r:16 r:16 F5:8 E5:8 D5:8 C#5:8"
  track "$TMP/p_lead.wav" lead "$st" "$lead"
  section "$SAMPLES/Music/pull_1.ogg" "$secs" 60 "$TMP/p_pad.wav" 0.5 "$TMP/p_glass.wav" 0.35 "$TMP/p_drip.wav" 0.2
  section "$SAMPLES/Music/pull_2.ogg" "$secs" 60 "$TMP/p_pad.wav" 0.45 "$TMP/p_glass.wav" 0.3 "$TMP/p_bass.wav" 0.5 \
    "$TMP/p_kick.wav" 0.5 "$TMP/p_drip.wav" 0.2
  section "$SAMPLES/Music/pull_3.ogg" "$secs" 60 "$TMP/p_pad.wav" 0.4 "$TMP/p_glass.wav" 0.25 "$TMP/p_bass.wav" 0.5 \
    "$TMP/p_kick.wav" 0.5 "$TMP/p_hat.wav" 0.15 "$TMP/p_drip.wav" 0.2 "$TMP/p_lead.wav" 0.3
}

# Gameplay: "Urge", E minor, fast and restless. Em C D Bm
piece_urge() {
  local st; st=$(step_for $BPM_URGE); local secs; secs=$(loop_secs "$st" 16)
  local prog=("E4+G4+B4" "C4+E4+G4" "D4+F#4+A4" "B3+D4+F#4") roots=(E2 C2 D2 B1)
  local arp="" pad="" bass="" lead="" i
  for i in 0 1 2 3; do
    arp="$arp $(arp16 ${prog[$i]//+/ })"; pad="$pad ${prog[$i]}:16"
    bass="$bass $(rep 8 "${roots[$i]}:1 $(echo "${roots[$i]}" | sed 's/1$/2/;t;s/2$/3/'):1")"
  done
  track "$TMP/u_arp.wav" pluck "$st" "$(rep 4 "$arp")"
  track "$TMP/u_pad.wav" pad "$st" "$(rep 4 "$pad")"
  track "$TMP/u_bass.wav" bass "$st" "$(rep 4 "$bass")"
  track "$TMP/u_kick.wav" kick "$st" "$(rep 64 'C1:4')"
  track "$TMP/u_hat.wav" hat "$st" "$(rep 128 'C1:1 C1:1')"
  track "$TMP/u_snare.wav" snare "$st" "$(rep 32 'r:4 C1:4')"
  lead="B4:4 E5:4 G5:4 F#5:4 E5:8 G5:4 E5:4 F#5:6 A5:2 F#5:4 D5:4 B4:8 D5:4 F#5:4"
  lead="$lead B4:4 E5:4 G5:4 B5:4 A5:8 G5:4 E5:4 F#5:6 E5:2 D5:4 A4:4 B4:16"
  track "$TMP/u_lead.wav" lead "$st" "$(rep 2 "$lead")"
  section "$SAMPLES/Music/urge_1.ogg" "$secs" 35 "$TMP/u_pad.wav" 0.45 "$TMP/u_arp.wav" 0.35 "$TMP/u_bass.wav" 0.35 \
    "$TMP/u_hat.wav" 0.12
  section "$SAMPLES/Music/urge_2.ogg" "$secs" 35 "$TMP/u_pad.wav" 0.4 "$TMP/u_arp.wav" 0.3 "$TMP/u_bass.wav" 0.45 \
    "$TMP/u_kick.wav" 0.55 "$TMP/u_hat.wav" 0.15
  section "$SAMPLES/Music/urge_3.ogg" "$secs" 35 "$TMP/u_pad.wav" 0.35 "$TMP/u_arp.wav" 0.25 "$TMP/u_bass.wav" 0.45 \
    "$TMP/u_kick.wav" 0.55 "$TMP/u_hat.wav" 0.15 "$TMP/u_snare.wav" 0.3 "$TMP/u_lead.wav" 0.3
}

# Menus: a dreamy C major loop. "menuMain" has a calm and a livelier section, "menuMainFlat"
# keeps only the glass and the pad
piece_menu() {
  local st; st=$(step_for $BPM_MENU); local secs; secs=$(loop_secs "$st" 8)
  local prog=("C4+E4+G4+B4" "A3+C4+E4+G4" "F3+A3+C4+E4" "G3+B3+D4+E4") roots=(C2 A1 F1 G1)
  local glass="" pad="" bass="" i
  for i in 0 1 2 3; do
    glass="$glass $(arp8 $(echo "${prog[$i]//+/ }" | awk '{for(i=1;i<=NF;i++){n=$i; o=substr(n,length(n))+1; printf "%s%s ", substr(n,1,length(n)-1), o}}'))"
    pad="$pad ${prog[$i]}:16"; bass="$bass ${roots[$i]}:10 ${roots[$i]}:2 ${roots[$i]}:4"
  done
  track "$TMP/m_glass.wav" glass "$st" "$(rep 2 "$glass")"
  track "$TMP/m_pad.wav" pad "$st" "$(rep 2 "$pad")"
  track "$TMP/m_bass.wav" bass "$st" "$(rep 2 "$bass")"
  track "$TMP/m_drip.wav" drip "$st" "$(rep 8 'E6:3 r:5 B5:2 r:2 G5:4')"
  track "$TMP/m_kick.wav" kick "$st" "$(rep 8 'C1:8 C1:6 C1:2')"
  track "$TMP/m_hat.wav" hat "$st" "$(rep 32 'r:2 C1:2')"
  section "$SAMPLES/Music/menu_1.ogg" "$secs" 70 "$TMP/m_pad.wav" 0.5 "$TMP/m_glass.wav" 0.35 "$TMP/m_drip.wav" 0.15 \
    "$TMP/m_bass.wav" 0.35
  section "$SAMPLES/Music/menu_2.ogg" "$secs" 70 "$TMP/m_pad.wav" 0.45 "$TMP/m_glass.wav" 0.3 "$TMP/m_drip.wav" 0.15 \
    "$TMP/m_bass.wav" 0.4 "$TMP/m_kick.wav" 0.45 "$TMP/m_hat.wav" 0.12
  section "$SAMPLES/Music/menu_flat_1.ogg" "$secs" 70 "$TMP/m_pad.wav" 0.5 "$TMP/m_glass.wav" 0.3
  section "$SAMPLES/Music/menu_flat_2.ogg" "$secs" 70 "$TMP/m_pad.wav" 0.5 "$TMP/m_glass.wav" 0.3 "$TMP/m_bass.wav" 0.3
}

# Fanfare: a rising arpeggio into a held chord
piece_fanfare() {
  local st; st=$(step_for 120)
  track "$TMP/f_arp.wav" pluck "$st" "C4:1 E4:1 G4:1 C5:1 E5:1 G5:1 C6:2 r:24"
  track "$TMP/f_glass.wav" glass "$st" "r:6 C5+E5+G5:26"
  track "$TMP/f_pad.wav" pad "$st" "r:4 C4+E4+G4+C5:28"
  sx -m -v 0.4 "$TMP/f_arp.wav" -v 0.35 "$TMP/f_glass.wav" -v 0.5 "$TMP/f_pad.wav" "$TMP/f_mix.wav" pad 0 1.5
  sx "$TMP/f_mix.wav" "$TMP/f_wet.wav" reverb 60 50 80 fade q 0 -0 1.2
  encode "$TMP/f_wet.wav" "$SAMPLES/Music/fanfare.ogg" -3 1
}

piece_despite
piece_pull
piece_urge
piece_menu
piece_fanfare

fi

# ---------------------------------------------------------------------------------------------
# Banks
# ---------------------------------------------------------------------------------------------

# GUIDs are hashes of the paths, so they survive regeneration
guid() {
  local h; h=$(printf 'solvane:%s' "$1" | md5sum | cut -c1-32)
  echo "{${h:0:8}-${h:8:4}-${h:12:4}-${h:16:4}-${h:20:12}}"
}

bar_of() { bar_secs "$(step_for "$1")"; }

# Event definitions. One line per event:
#   bank|path|samples (comma separated, relative to Desktop/)|flags|extra JSON members, split by ';'
# flags: 3d, loop, stream, sections (the samples are the sections of a music piece)
read -r -d '' EVENTS <<EOF || true
Music|event:/Music/fanfareEndFocus|Samples/Music/fanfare.ogg|stream|"volume": 0.9
Music|event:/Music/gameplayDespite|Samples/Music/despite_1.ogg,Samples/Music/despite_2.ogg,Samples/Music/despite_3.ogg|loop,stream,sections|"volume": 0.9; "bar": $(bar_of $BPM_DESPITE); "fadeOut": 1.5; "parameters": [{"name": "song", "min": 0, "max": 1, "default": 0, "drives": [{"target": "section"}]}]
Music|event:/Music/gameplayPull|Samples/Music/pull_1.ogg,Samples/Music/pull_2.ogg,Samples/Music/pull_3.ogg|loop,stream,sections|"volume": 0.9; "bar": $(bar_of $BPM_PULL); "fadeOut": 1.5; "parameters": [{"name": "song", "min": 0, "max": 1, "default": 0, "drives": [{"target": "section"}]}]
Music|event:/Music/gameplayUrge|Samples/Music/urge_1.ogg,Samples/Music/urge_2.ogg,Samples/Music/urge_3.ogg|loop,stream,sections|"volume": 0.9; "bar": $(bar_of $BPM_URGE); "fadeOut": 1.5; "parameters": [{"name": "song", "min": 0, "max": 1, "default": 0, "drives": [{"target": "section"}]}]
Music|event:/Music/menuMain|Samples/Music/menu_1.ogg,Samples/Music/menu_2.ogg|loop,stream,sections|"volume": 0.8; "bar": $(bar_of $BPM_MENU); "fadeOut": 1.0; "parameters": [{"name": "songchange", "min": 0, "max": 1, "default": 0, "drives": [{"target": "section"}]}]
Music|event:/Music/menuMainFlat|Samples/Music/menu_flat_1.ogg,Samples/Music/menu_flat_2.ogg|loop,stream,sections|"volume": 0.8; "bar": $(bar_of $BPM_MENU); "fadeOut": 1.0; "parameters": [{"name": "songchange", "min": 0, "max": 1, "default": 0, "drives": [{"target": "section"}]}]
SFX|event:/SFX/scientists|Samples/SFX/scientists_1.ogg,Samples/SFX/scientists_2.ogg,Samples/SFX/scientists_3.ogg||"volume": 0.7; "parameters": [{"name": "intensity", "min": 0, "max": 1, "default": 0.5, "drives": [{"target": "volume", "from": 0.35, "to": 1.0}, {"target": "lowpass", "from": 1200, "to": 20000}]}]
SFX|event:/SFX/Player/Dead|Samples/SFX/dead.ogg||"volume": 0.9
SFX|event:/SFX/Player/Hurt|Samples/SFX/hurt_1.ogg,Samples/SFX/hurt_2.ogg,Samples/SFX/hurt_3.ogg|3d|"volume": 1.0; "pitchRandom": 0.06
SFX|event:/SFX/Player/Stunned|Samples/SFX/stunned.ogg|3d|"volume": 0.8
SFX|event:/SFX/Player/shieldAbsorb|Samples/SFX/shield_absorb.ogg|3d|"volume": 0.8; "pitchRandom": 0.04
SFX|event:/SFX/Player/shieldBreak|Samples/SFX/shield_break.ogg|3d|"volume": 0.9
SFX|event:/SFX/Player/shieldRise|Samples/SFX/shield_rise.ogg|3d|"volume": 0.8
SFX|event:/SFX/Player/sprint|Samples/SFX/sprint.ogg|3d|"volume": 0.7; "pitchRandom": 0.05
SFX|event:/SFX/Player/Attacks/bombDrop|Samples/SFX/bomb_drop.ogg|3d|"volume": 0.8; "pitchRandom": 0.05
SFX|event:/SFX/Player/Attacks/bombExplode|Samples/SFX/bomb_explode_1.ogg,Samples/SFX/bomb_explode_2.ogg|3d|"volume": 1.0; "pitchRandom": 0.05; "maxDistance": 9000
SFX|event:/SFX/Player/Attacks/laser|Samples/SFX/laser.ogg|3d,loop|"volume": 0.7; "fadeOut": 0.15
SFX|event:/SFX/Player/Attacks/posionDrop|Samples/SFX/poison_drop.ogg|3d|"volume": 0.8; "pitchRandom": 0.05
SFX|event:/SFX/Player/Attacks/scatterCharge|Samples/SFX/scatter_charge.ogg|3d|"volume": 0.6; "pitchRandom": 0.03
SFX|event:/SFX/Player/Attacks/scatterShootMany|Samples/SFX/scatter_many.ogg|3d|"volume": 0.9; "pitchRandom": 0.04
SFX|event:/SFX/Player/Attacks/scatterShootOne|Samples/SFX/scatter_one.ogg|3d|"volume": 0.8; "pitchRandom": 0.06
SFX|event:/SFX/Player/Attacks/shoot|Samples/SFX/shoot_1.ogg,Samples/SFX/shoot_2.ogg,Samples/SFX/shoot_3.ogg|3d|"volume": 0.7; "pitchRandom": 0.05
SFX|event:/SFX/Player/Attacks/synArc|Samples/SFX/syn_arc.ogg|3d|"volume": 0.8; "pitchRandom": 0.05
SFX|event:/SFX/Player/Attacks/synShot|Samples/SFX/syn_shot.ogg|3d|"volume": 0.8; "pitchRandom": 0.05
SFX|event:/SFX/level/bubbleForm|Samples/SFX/bubble_form.ogg|3d|"volume": 0.7
SFX|event:/SFX/level/bubblePuncture|Samples/SFX/bubble_puncture.ogg|3d|"volume": 0.8; "pitchRandom": 0.05
SFX|event:/SFX/level/gameOver|Samples/SFX/game_over.ogg||"volume": 0.9
SFX|event:/SFX/level/gameTimer|Samples/SFX/game_timer.ogg||"volume": 0.6
SFX|event:/SFX/level/geyserBurst|Samples/SFX/geyser_burst.ogg|3d|"volume": 0.9
SFX|event:/SFX/level/geyserReady|Samples/SFX/geyser_ready.ogg|3d,loop|"volume": 0.6; "fadeOut": 0.5; "parameters": [{"name": "Intensity", "min": 0, "max": 1, "default": 0, "drives": [{"target": "volume", "from": 0.3, "to": 1.0}, {"target": "pitch", "from": 0.8, "to": 1.3}]}]
Master Bank|event:/UI/MenuAbilityAdd|Samples/UI/ability_add.ogg||"volume": 0.8
Master Bank|event:/UI/MenuAbilityRemove|Samples/UI/ability_remove.ogg||"volume": 0.8
Master Bank|event:/UI/MenuGlideIn|Samples/UI/glide_in.ogg||"volume": 0.6
Master Bank|event:/UI/MenuGlideOut|Samples/UI/glide_out.ogg||"volume": 0.6
Master Bank|event:/UI/MenuParam|Samples/UI/param.ogg||"volume": 0.7; "parameters": [{"name": "value", "min": 0, "max": 1, "default": 0.5, "drives": [{"target": "pitch", "from": 0.75, "to": 1.5}]}]
Master Bank|event:/UI/MenuPopIn|Samples/UI/pop_in.ogg||"volume": 0.7
Master Bank|event:/UI/MenuPopOut|Samples/UI/pop_out.ogg||"volume": 0.7
Master Bank|event:/UI/MenuTimerGo|Samples/UI/timer_go.ogg||"volume": 0.9
Master Bank|event:/UI/MenuTimerReady|Samples/UI/timer_ready.ogg||"volume": 0.8
Master Bank|event:/UI/MenuNo|Samples/UI/no.ogg||"volume": 0.8
Master Bank|event:/UI/MenuScroll|Samples/UI/scroll.ogg||"volume": 0.6; "pitchRandom": 0.03
Master Bank|event:/UI/MenuYes|Samples/UI/yes.ogg||"volume": 0.8
EOF

BANKS=("Master Bank" "Music" "SFX")

json_list() { local IFS=,; local s=""; for x in $1; do s="$s${s:+, }\"$x\""; done; echo "[$s]"; }
has() { [[ ",$1," == *",$2,"* ]]; }

for bank in "${BANKS[@]}"; do
  {
    echo "{"
    echo "  \"bank\": \"bank:/$bank\","
    echo "  \"guid\": \"$(guid "bank:/$bank")\","
    echo "  \"events\": ["
    first=1
    while IFS='|' read -r b path samples flags extra; do
      [ "$b" = "$bank" ] || continue
      [ $first -eq 1 ] || echo "    },"
      first=0
      echo "    {"
      echo "      \"path\": \"$path\","
      echo "      \"guid\": \"$(guid "$path")\","
      if has "$flags" sections; then echo "      \"sections\": $(json_list "$samples"),"
      else echo "      \"samples\": $(json_list "$samples"),"; fi
      echo "      \"3d\": $(has "$flags" 3d && echo true || echo false),"
      echo "      \"loop\": $(has "$flags" loop && echo true || echo false),"
      echo -n "      \"stream\": $(has "$flags" stream && echo true || echo false)"
      IFS=';' read -r -a members <<< "$extra"
      for m in "${members[@]}"; do echo ","; echo -n "      ${m# }"; done
      echo
    done <<< "$EVENTS"
    [ $first -eq 1 ] || echo "    }"
    echo "  ]"
    echo "}"
  } > "$DESKTOP/$bank.bank"
done

# The strings bank: every path the listing knows, with its GUID
{
  echo "{"
  echo "  \"bank\": \"bank:/Master Bank.strings\","
  echo "  \"guid\": \"$(guid "bank:/Master Bank.strings")\","
  echo "  \"strings\": {"
  lines=()
  for bank in "${BANKS[@]}"; do lines+=("    \"bank:/$bank\": \"$(guid "bank:/$bank")\""); done
  while IFS='|' read -r b path rest; do lines+=("    \"$path\": \"$(guid "$path")\""); done <<< "$EVENTS"
  printf '%s\n' "${lines[@]}" | sort | sed '$!s/$/,/'
  echo "  }"
  echo "}"
} > "$DESKTOP/Master Bank.strings.bank"

# The GUID listing, in the authoring tool's line format: "{guid} path", banks first
{
  for bank in "${BANKS[@]}"; do echo "$(guid "bank:/$bank") bank:/$bank"; done
  while IFS='|' read -r b path rest; do echo "$(guid "$path") $path"; done <<< "$EVENTS" | sort -k2
} > "$AUDIO/GUIDs.txt"

echo "make-sounds: wrote $(find "$SAMPLES" -name '*.ogg' | wc -l) samples, ${#BANKS[@]} banks and GUIDs.txt"
