# The Debian package: cpack --config build/CPackConfig.cmake -G DEB. Its library dependencies are
# found by dpkg-shlibdeps; the Qt platform plugins are loaded at run time, so they are named.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velka-editor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Velka editor developers")
set(CPACK_PACKAGE_CONTACT "Velka editor developers <velka-editor@invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for the image libraries of the Velka game")
# The long description; CPack puts the summary line before it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "velka-editor browses WIL, WIS, WZL and DATA image libraries as numbered
thumbnails with a 1:1 preview; imports and exports BMP and PNG pictures with
their offsets, deletes ranges, edits offsets, creates libraries, sets image
passwords and converts folders of libraries. velka-tool does the same from the
command line. The editor speaks Simplified Chinese and English.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei | fonts-noto-cjk")
include(CPack)
