#!/bin/bash
# Every text the program's sources pass to tr() has a translation in every catalogue: lupdate
# reads the sources into copies of the catalogues, and a text it finds without one is named.
# The copies live in a folder of this run's own, so parallel runs share nothing.
set -euo pipefail
lupdate=$1
source_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$source_dir"/resources/translations/sightbox_*.ts "$work"/
"$lupdate" -silent -no-obsolete "$source_dir"/app "$source_dir"/session -ts "$work"/sightbox_*.ts >"$work/lupdate.log" 2>&1 || {
    cat "$work/lupdate.log"
    exit 1
}
missing=0
for catalogue in "$work"/sightbox_*.ts; do
    # lupdate writes one element per line: a context's name, then each message's source and
    # translation.
    texts=$(awk '
        /<name>/ { context = $0; gsub(/.*<name>|<\/name>.*/, "", context) }
        /<source>/ { source = $0; gsub(/.*<source>|<\/source>.*/, "", source) }
        /<translation type="unfinished"/ { print "  " context ": " source }
    ' "$catalogue")
    if [ -n "$texts" ]; then
        echo "$(basename "$catalogue") has no translation for:"
        echo "$texts"
        missing=1
    fi
done
exit $missing
