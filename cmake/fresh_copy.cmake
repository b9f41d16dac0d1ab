# Copies the folder SRC to DST, emptied first, so that a window test starts from the shipped files.
file(REMOVE_RECURSE ${DST})
file(COPY ${SRC}/ DESTINATION ${DST})
