# lumaquest_windows_version_info(TARGET NAME DESCRIPTION): gives a Windows program its version
# resource (FileVersion, ProductVersion, CompanyName, FileDescription), which Windows shows in
# the program's Properties.
function(lumaquest_windows_version_info target name description)
  set(LUMAQUEST_RC_NAME ${name})
  set(LUMAQUEST_RC_DESCRIPTION ${description})
  set(rc ${CMAKE_BINARY_DIR}/versioninfo-${name}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/versioninfo.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
endfunction()
