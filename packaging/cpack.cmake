# The Debian package's settings for CPack (scripts/package runs it): the files are what
# `cmake --install` puts under /usr; dpkg-shlibdeps computes the libraries' dependencies.
# The project has no public address yet: the package names its makers without one.
set(LUMAQUEST_PACKAGE_MAINTAINER "Lumaquest developers" CACHE STRING
    "Maintainer named in the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lumaquest)
set(CPACK_PACKAGE_VENDOR "Lumaquest developers")
set(CPACK_PACKAGE_CONTACT "${LUMAQUEST_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "find publicly shared cloud-storage files")
set(CPACK_PACKAGE_DESCRIPTION
"Lumaquest searches a share-search web site for files that people have shared
publicly on cloud storage. Type a keyword and the results list fills in with
each file's name, size and number of downloads while the site's result pages
are read; a double-click opens the file's share page in the web browser. A
second tab offers the site's hot searches as buttons. The window is in Chinese.

The package also holds lumaquest-cli, which runs the same searches in a
terminal and prints tab-separated lines or JSON for scripts.")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${LUMAQUEST_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window's texts are Chinese: without a CJK font they show as boxes. ICU is loaded when a
# text first needs composing, so dpkg-shlibdeps cannot see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-wqy-microhei)
if(LUMAQUEST_ICU_PACKAGE)
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", ${LUMAQUEST_ICU_PACKAGE}")
endif()
# lumaquest-cli's completion is a bash-completion script; it works only with that package.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS bash-completion)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
