# One definition of every type and inline constant per program. The linker keeps one of two
# same-named inline constants, and one set of member functions for two same-named types,
# without a word; this source check (well under a second) fails the build instead. It reads
# the libraries' folders, each test folder with them, and each benchmark program with them.
set(TALLYRA_CARPETAS_BIBLIOTECAS core report reportwindows masterdata journal books taxes accounts treasury
    exchange spooler app)
add_executable(tallyra_nombres_unicos ${CMAKE_CURRENT_LIST_DIR}/nombres_unicos.cpp)
set(tallyra_fuentes_revisadas)
foreach(carpeta IN LISTS TALLYRA_CARPETAS_BIBLIOTECAS ITEMS tests bench)
    file(GLOB_RECURSE fuentes CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${carpeta}/*.h
        ${PROJECT_SOURCE_DIR}/${carpeta}/*.cpp)
    list(APPEND tallyra_fuentes_revisadas ${fuentes})
endforeach()
add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/nombres_unicos.stamp
    COMMAND tallyra_nombres_unicos ${PROJECT_SOURCE_DIR} ${TALLYRA_CARPETAS_BIBLIOTECAS}
    COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_CURRENT_BINARY_DIR}/nombres_unicos.stamp
    DEPENDS tallyra_nombres_unicos ${tallyra_fuentes_revisadas}
    COMMENT "Comprobando que cada tipo y constante inline tenga una sola definición"
    VERBATIM)
add_custom_target(nombres_unicos ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/nombres_unicos.stamp)
