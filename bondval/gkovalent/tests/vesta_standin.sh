#!/bin/sh
# Stand-in for the outside structure viewer: records the arguments it was started with.
printf '%s\n' "$@" > vesta_args.txt
