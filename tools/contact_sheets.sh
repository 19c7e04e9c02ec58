#!/bin/sh
# The two contact sheets of the README (docs/levels/intros.png, docs/levels/driving.png): plays
# every level in a window (each with the vehicle it is shown with: the bus on bus routes, a
# motorbike on stunt and hill courses), takes a picture during the intro and one ten seconds into
# the drive, and tiles them. Run from the top folder after building, with a display
# (DISPLAY=:N, Xvfb is fine):  tools/contact_sheets.sh
set -eu
shots=$(mktemp -d)
script="$shots/sheets.r20"
: > "$script"
echo "seconds 4.5" >> "$script"
for n in $(seq 1 20); do
  case $n in 5|6|9|13|16) v=1 ;; 10|17|19) v=2 ;; *) v=0 ;; esac
  {
    echo "call Main_Menu Play"
    echo "call Main_Menu backcar"
    echo "call Main_Menu backcar"
    i=0; while [ $i -lt $v ]; do echo "call Main_Menu nextcar"; i=$((i + 1)); done
    echo "call Main_Menu Selectcehical"
    echo "call Main_Menu Select_Level $n"
    echo "seconds 2.5"
    echo "click CloseAdvertisement"
    echo "seconds 2"
    echo "screenshot $shots/intro$(printf %02d $n).png"
    echo "seconds 3"
    echo "autopilot on"
    echo "seconds 10"
    echo "screenshot $shots/drive$(printf %02d $n).png"
    echo "autopilot off"
    echo "call Game_UI Home"
    echo "seconds 2"
  } >> "$script"
done
echo "quit" >> "$script"
build/route20 --data-dir "$shots/data" --script "$script"
mkdir -p docs/levels
build/contact_sheet docs/levels/intros.png "$shots"/intro*.png
build/contact_sheet docs/levels/driving.png "$shots"/drive*.png
rm -rf "$shots"
echo "wrote docs/levels/intros.png and docs/levels/driving.png"
