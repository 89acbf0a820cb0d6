# Run by `cmake --install`: installs the manual pages with the sample folder
# they name under the prefix of this installation.
cmake_policy(VERSION 3.25)
set(data_dir "${CMAKE_INSTALL_PREFIX}/${QR2FR_DATA_DIR}")
# A hyphen in roff is a typographic one unless escaped; paths must copy as typed.
string(REPLACE "\\" "\\e" data_dir "${data_dir}")
string(REPLACE "-" "\\-" data_dir "${data_dir}")
# Installs into several prefixes may run at once (tests, packaging).
string(RANDOM LENGTH 16 run)
set(staging "${QR2FR_MAN_STAGING}/${run}")
foreach(page IN LISTS QR2FR_MAN_PAGES)
  file(READ "${page}" text)
  string(REPLACE "@QR2FR_DATA_DIR@" "${data_dir}" text "${text}")
  get_filename_component(name "${page}" NAME)
  file(WRITE "${staging}/${name}" "${text}")
  file(INSTALL "${staging}/${name}" DESTINATION "${CMAKE_INSTALL_PREFIX}/${QR2FR_MAN_DIR}"
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endforeach()
file(REMOVE_RECURSE "${staging}")
