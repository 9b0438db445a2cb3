# Puts the generated files into the program folder; run on every build.
#
#   cmake -DFROM=<generated folder> -DTO=<program folder> -DACCOUNTS=<accounts file>
#         -P install_program_files.cmake
#
# The site databases and the workgroup file are the user's once they are in the
# program folder: each is copied only when the program folder has none, and
# made owner-only. The schema-update database is the program's own and follows
# the build. The installation configuration (the workgroup account the program
# signs on with) is written owner-only when it is missing or the workgroup file
# was just copied.

foreach(var FROM TO ACCOUNTS)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "install_program_files: ${var} not given")
  endif()
endforeach()
file(MAKE_DIRECTORY ${TO})

set(_account "Orvanix Services")
set(_config ${TO}/Installation.ini)
set(_new_workgroup FALSE)

foreach(name Veltralink.mdb Quendra.mdb RovanConfig.mdb Orvanix.mdw)
  if(NOT EXISTS ${TO}/${name} AND EXISTS ${FROM}/${name})
    file(COPY_FILE ${FROM}/${name} ${TO}/${name}.new)
    # A site database holds the site's data, the workgroup file the accounts'
    # hashes: the user's alone, as the program's own copies are.
    file(CHMOD ${TO}/${name}.new PERMISSIONS OWNER_READ OWNER_WRITE)
    file(RENAME ${TO}/${name}.new ${TO}/${name})
    message(STATUS "Installed ${name}")
    if(name STREQUAL "Orvanix.mdw")
      set(_new_workgroup TRUE)
    endif()
  endif()
endforeach()
if(EXISTS ${FROM}/dbUpdates.mdb)
  file(COPY_FILE ${FROM}/dbUpdates.mdb ${TO}/dbUpdates.mdb ONLY_IF_DIFFERENT)
endif()

if(_new_workgroup OR NOT EXISTS ${_config})
  set(_password "")
  set(_found FALSE)
  if(EXISTS ${ACCOUNTS})
    file(STRINGS ${ACCOUNTS} _lines)
    foreach(line IN LISTS _lines)
      string(FIND "${line}" "=" _eq)
      if(_eq GREATER 0)
        string(SUBSTRING "${line}" 0 ${_eq} _name)
        string(STRIP "${_name}" _name)
        if(_name STREQUAL _account)
          math(EXPR _start "${_eq} + 1")
          string(SUBSTRING "${line}" ${_start} -1 _password)
          set(_found TRUE)
        endif()
      endif()
    endforeach()
  endif()
  if(NOT _found)
    message(FATAL_ERROR "install_program_files: no \"${_account}\" account in ${ACCOUNTS}")
  endif()
  # Written beside its name with owner-only permissions before it holds the password.
  file(WRITE ${_config}.new "")
  file(CHMOD ${_config}.new PERMISSIONS OWNER_READ OWNER_WRITE)
  file(WRITE ${_config}.new "[Workgroup]\nUserName=${_account}\nPassword=${_password}\n")
  file(RENAME ${_config}.new ${_config})
  message(STATUS "Wrote the installation configuration")
endif()
