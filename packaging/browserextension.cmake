# The browser extension's packages, made from extension/ at build time, and where they and the native host are
# installed: the host in libexec/vantorel/, the packages in share/vantorel/browser/ (the layout that
# `vantorel --connect-browsers` looks for beside the program).
#
# The Chromium package is signed with an RSA key whose public half fixes the extension's ID. No key is kept in the
# repository (whoever holds it can sign as us); each build makes its own beside the build folder unless
# VANTOREL_CHROMIUM_KEY names one kept elsewhere, as a release build should so that the ID stays the same.
find_package(Python3 COMPONENTS Interpreter)
find_program(OPENSSL_PROGRAM openssl)
set(VANTOREL_CHROMIUM_KEY "${CMAKE_BINARY_DIR}/browser-signing-key.pem" CACHE FILEPATH
    "The RSA key that signs the Chromium package (made when missing)")

set(browser_packages ${CMAKE_BINARY_DIR}/browser)
set(browser_outputs ${browser_packages}/vantorel.xpi ${browser_packages}/vantorel.crx
    ${browser_packages}/chromium-extension-id ${browser_packages}/chromium/manifest.json
    ${browser_packages}/chromium/background.js ${browser_packages}/chromium/popup.html
    ${browser_packages}/chromium/popup.js ${browser_packages}/chromium/popup.css)
file(GLOB extension_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/extension/*)

if(Python3_Interpreter_FOUND AND OPENSSL_PROGRAM)
    add_custom_command(OUTPUT ${browser_outputs}
        COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/packextension.py ${PROJECT_SOURCE_DIR}/extension
                ${browser_packages} ${VANTOREL_CHROMIUM_KEY} ${icon_root} ${VANTOREL_APP_ID}
        DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/packextension.py ${extension_sources} ${icon_files}
        COMMENT "Packing the browser extension for Firefox and Chromium")
    add_custom_target(vantorel_browser_packages DEPENDS ${browser_outputs})
    add_dependencies(vantorel-browser-host vantorel_browser_packages)
    install(FILES ${browser_packages}/vantorel.xpi ${browser_packages}/vantorel.crx
            ${browser_packages}/chromium-extension-id DESTINATION ${CMAKE_INSTALL_DATADIR}/vantorel/browser)
    install(DIRECTORY ${browser_packages}/chromium DESTINATION ${CMAKE_INSTALL_DATADIR}/vantorel/browser)
else()
    message(WARNING "python3 and openssl pack the browser extension; without them it is not built or installed")
endif()

# Building the program is enough to install it, its browser host included.
add_dependencies(vantorel vantorel-browser-host)
install(TARGETS vantorel-browser-host RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/vantorel)
