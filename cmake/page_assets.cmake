# Writes the header the HTML pages are built from: the page's own script
# and style (web/) and the plotting library uPlot with its MIT notice, as
# string constants. Run by the build with -DWEB=<web folder>
# -DOUTPUT=<header>. uPlot's own comment (a link to its home) is left out:
# a page refers to nothing outside itself; the notice names the library.

set(uplot ${WEB}/node_modules/uplot)
file(READ ${uplot}/package.json uplot_package)
string(JSON uplot_version GET "${uplot_package}" version)
file(READ ${uplot}/LICENSE uplot_license)
file(READ ${uplot}/dist/uPlot.iife.min.js uplot_script)
file(READ ${uplot}/dist/uPlot.min.css uplot_style)
string(REGEX REPLACE "^/\\*![^*]*\\*/[\r\n]*" "" uplot_script "${uplot_script}")
string(STRIP "${uplot_license}" uplot_license)
set(uplot_notice "uPlot ${uplot_version}\n\n${uplot_license}")

set(names uplot_notice uplot_script uplot_style)
foreach(part page_script:page.js page_style:page.css index_script:index.js)
  string(REPLACE ":" ";" pair ${part})
  list(GET pair 0 name)
  list(GET pair 1 file)
  file(READ ${WEB}/${file} ${name})
  list(APPEND names ${name})
endforeach()

set(text "// Written by cmake/page_assets.cmake from web/ and uPlot ${uplot_version}; not to be edited.\n")
string(APPEND text "#pragma once\n\nnamespace korva::page_assets {\n\n")
foreach(name ${names})
  if("${${name}}" MATCHES "\\)korva_asset\"")
    message(FATAL_ERROR "page assets: ${name} holds the text that ends its string")
  endif()
  string(APPEND text "inline constexpr const char* ${name} = R\"korva_asset(${${name}})korva_asset\";\n\n")
endforeach()
string(APPEND text "}  // namespace korva::page_assets\n")
file(WRITE ${OUTPUT} "${text}")
