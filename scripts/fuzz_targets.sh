# Sourced by the fuzz scripts: where a fuzz target's seeds are and how long one input may take.

# fuzz_target_inputs NAME: sets fuzz_seeds (the target's seed folders) and fuzz_limit (seconds one input may
# take on an idle core).
# fuzz_<module>_<stem> starts from lib/<module>/fuzz/seeds_<stem> when the module ships seeds;
# fuzz_refine_<stem> from refine/<folder>/fuzz/seeds_<stem> (stems are unique across the folders).
fuzz_target_inputs() {
  local name=$1 module stem d
  module=${name#fuzz_}; stem=${module#*_}; module=${module%%_*}
  fuzz_seeds=()
  if [ "$module" = refine ]; then
    for d in refine/*/fuzz/seeds_"$stem"; do [ -d "$d" ] && fuzz_seeds+=("$d"); done
  elif [ -d "lib/$module/fuzz/seeds_$stem" ]; then
    fuzz_seeds=("lib/$module/fuzz/seeds_$stem")
  elif [ -d "$module" ]; then
    # A program folder's targets fuzz_<folder>_<stem>: seeds under <folder>/**/fuzz/seeds_<stem>.
    while IFS= read -r d; do fuzz_seeds+=("$d"); done < <(find "$module" -type d -path "*/fuzz/seeds_$stem" | LC_ALL=C sort)
  elif [ -d "tools/$module" ]; then
    # tools/<folder> and the folders beside it that take its name (tools/irreps_gui for irreps)
    while IFS= read -r d; do fuzz_seeds+=("$d"); done < <(find tools -type d -path "tools/$module*/fuzz/seeds_$stem" | LC_ALL=C sort)
  fi
  # A reader whose work grows with what the file asks for (a cell, a resolution, a box) names its own
  # per-input limit in fuzz/timeout_<stem> beside its seeds; 1 s for the others.
  fuzz_limit=1
  for d in "${fuzz_seeds[@]}"; do
    if [ -f "$(dirname "$d")/timeout_$stem" ]; then fuzz_limit=$(cat "$(dirname "$d")/timeout_$stem"); fi
  done
}

# fuzz_seed_files: the files of fuzz_seeds, one a line, in an order that does not depend on the file system.
fuzz_seed_files() {
  [ "${#fuzz_seeds[@]}" -gt 0 ] || return 0
  find "${fuzz_seeds[@]}" -type f | LC_ALL=C sort
}
