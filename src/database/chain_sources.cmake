# The upgrade chain: the version-0 structure, the pass to version 1, steps 1 to 37,
# and the build command that writes the shipped databases. Its own library, since it
# also needs the link's register-number helpers and comms context.
orv_library(database_upgrades
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/legacy_structure.h ${CMAKE_CURRENT_LIST_DIR}/legacy_structure.cpp
          ${CMAKE_CURRENT_LIST_DIR}/legacy_structure_data.cpp
          ${CMAKE_CURRENT_LIST_DIR}/schema_updates.h ${CMAKE_CURRENT_LIST_DIR}/schema_updates.cpp
          ${CMAKE_CURRENT_LIST_DIR}/upgrade_steps.h ${CMAKE_CURRENT_LIST_DIR}/upgrade_steps.cpp
          ${CMAKE_CURRENT_LIST_DIR}/upgrade_pass_v1.cpp
          ${CMAKE_CURRENT_LIST_DIR}/upgrade_support.h ${CMAKE_CURRENT_LIST_DIR}/upgrade_support.cpp
          ${CMAKE_CURRENT_LIST_DIR}/upgrade_driver.h
  LIBS database platform_dao
  PRIVATE_LIBS faults link platform
)

# The databases shipped with the program, written into a folder of their own.
add_executable(mk_blank_databases ${CMAKE_CURRENT_LIST_DIR}/mk_blank_databases.cpp)
set_target_properties(mk_blank_databases PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
target_compile_options(mk_blank_databases PRIVATE ${ORV_WARNINGS})
target_link_libraries(mk_blank_databases PRIVATE database_upgrades)
set(ORV_BLANK_DATABASES ${ORV_SHIPPED_DIR}/dbUpdates.mdb ${ORV_SHIPPED_DIR}/Veltralink.mdb
                        ${ORV_SHIPPED_DIR}/Quendra.mdb ${ORV_SHIPPED_DIR}/RovanConfig.mdb)
add_custom_command(OUTPUT ${ORV_BLANK_DATABASES}
  COMMAND mk_blank_databases ${ORV_SHIPPED_DIR}
  DEPENDS mk_blank_databases
  COMMENT "Writing the blank site databases and dbUpdates.mdb"
  VERBATIM)
add_custom_target(blank_databases ALL DEPENDS ${ORV_BLANK_DATABASES})
