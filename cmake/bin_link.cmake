# Puts the program FILE into the folder BIN under its own name: a hard link (a copy where the file
# system has none), so that the program started from BIN finds the other programs beside it.
get_filename_component(_name ${FILE} NAME)
file(MAKE_DIRECTORY ${BIN})
file(REMOVE ${BIN}/${_name})
file(CREATE_LINK ${FILE} ${BIN}/${_name} COPY_ON_ERROR)
