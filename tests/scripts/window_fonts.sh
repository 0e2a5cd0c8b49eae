#!/usr/bin/env bash
# The window tells the player on standard error when the font asked for cannot show Chinese: a font
# file that does not exist (the game falls back to its own CJK font) and a font without Chinese glyphs
# (boxes everywhere); a damaged font file is refused like a missing one. The default font says nothing. Arguments: path of heroidle, build directory.
set -euo pipefail
bin="$1"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
command -v xvfb-run >/dev/null || { echo "xvfb-run missing: run scripts/setup.sh"; exit 1; }
latin=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
test -f "$latin" || { echo "fonts-dejavu-core missing: run scripts/setup.sh"; exit 1; }

window() {  # font, stderr file
    SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 720x1280x24" \
        "$bin" --user-data "$data" --frames 2 --font "$1" 2>"$2" >/dev/null
}
fail=0
window "$data/no-such-font.ttf" "$data/missing.err" || { echo "a missing font file ended the game"; fail=1; }
grep -q "heroidle: font file $data/no-such-font.ttf not found; using .*wqy" "$data/missing.err" \
    || { echo "no warning for a missing font file:"; cat "$data/missing.err"; fail=1; }
# A damaged font file (the CJK font cut in half) is refused before it is read, not a crash.
cjk=$(fc-match -f '%{file}' 'WenQuanYi Micro Hei')
head -c $(( $(stat -c %s "$cjk") / 2 )) "$cjk" > "$data/halved.ttc"
window "$data/halved.ttc" "$data/halved.err" || { echo "a damaged font file ended the game"; fail=1; }
grep -q "heroidle: font file $data/halved.ttc is not a readable TrueType or OpenType font; using .*wqy" "$data/halved.err" \
    || { echo "no warning for a damaged font file:"; cat "$data/halved.err"; fail=1; }
window "$latin" "$data/latin.err" || { echo "a font without Chinese ended the game"; fail=1; }
grep -q "heroidle: font $latin has no Chinese glyphs; Chinese text will show as boxes" "$data/latin.err" \
    || { echo "no warning for a font without Chinese:"; cat "$data/latin.err"; fail=1; }
window "" "$data/default.err" || { echo "the default font failed"; fail=1; }
if grep -q "font" "$data/default.err"; then echo "the default font was warned about:"; cat "$data/default.err"; fail=1; fi
[ $fail = 0 ] && echo "font warnings shown"
exit $fail
