# Sourced by the build scripts: the configuration flags every build shares, the compiler cache when the
# machine has one, and the stage clock that prints each stage's time at its end.

# Line tables only: sanitizer reports keep file and line, and the four builds fit a small disk (full debug
# information took 36 GB).
tessera_flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG")

# A compiler cache outside the clone speeds a second build of the same sources (another clone, a later run);
# nothing needs it. Paths inside the clone are hashed relative to it, so two clones share their entries.
if [ -z "${TESSERA_NO_CCACHE:-}" ] && command -v ccache >/dev/null 2>&1; then
  # Precompiled headers are compiled, never taken from the cache: one built in another clone keeps that
  # clone's header paths, and a header included again under this clone's path is defined twice.
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
  export CCACHE_SLOPPINESS=include_file_mtime,include_file_ctime
  tessera_flags+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi

tessera_run_start=$SECONDS
tessera_stage_name=""
tessera_stage_start=$SECONDS
# stage NAME: ends the stage before it (printing its time) and starts NAME.
stage() {
  stage_end
  tessera_stage_name=$1
  tessera_stage_start=$SECONDS
  echo "== $1"
}
stage_end() {
  if [ -n "$tessera_stage_name" ]; then
    echo "== $tessera_stage_name: $((SECONDS - tessera_stage_start)) s (run so far $((SECONDS - tessera_run_start)) s)"
  fi
  tessera_stage_name=""
}
