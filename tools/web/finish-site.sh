#!/usr/bin/env bash
# The last step of the browser build:  finish-site.sh SITE_DIR SW_TEMPLATE
#   1. writes SITE/sw.js: the service worker, with every file of the site and a version that
#      changes with any of them,
#   2. writes a pre-compressed twin (FILE.br, FILE.gz) beside each file worth compressing, for
#      hosts that send them as they are (tools/web/serve.mjs does).
set -euo pipefail
site=$1
template=$2
cd "$site"
files=()
for f in $(ls | sort); do
  case "$f" in sw.js|*.br|*.gz) continue ;; esac
  [ -f "$f" ] && files+=("$f")
done
version=$(sha1sum "${files[@]}" | sha1sum | cut -c1-16)
list=$(printf '"%s", ' './' "${files[@]}")
sed -e "s/@VERSION@/$version/" -e "s|@FILES@|[${list%, }]|" "$template" >sw.js.tmp
mv sw.js.tmp sw.js
for f in *; do
  case "$f" in *.html|*.js|*.wasm|*.data|*.webmanifest|*.svg|*.json) ;; *) continue ;; esac
  # Only what changed is compressed again (the largest take seconds at brotli's best).
  if [ ! -e "$f.br" ] || [ "$f" -nt "$f.br" ]; then brotli -q 11 -f -o "$f.br" "$f"; touch -r "$f" "$f.br"; fi
  if [ ! -e "$f.gz" ] || [ "$f" -nt "$f.gz" ]; then gzip -9 -n -c "$f" >"$f.gz"; touch -r "$f" "$f.gz"; fi
done
echo "The site is ready: ${#files[@]} files, build $version"
