# Composes the application icon from the game's own pictures, so the icon never drifts from the
# art:  cmake -DART=<content/art> -DTEMPLATE=<icon.svg.in> -DOUT=<icon.svg> -P ComposeIcon.cmake
#
# The template names pictures as @ART:<file relative to ART>:<x>:<y>:<width>@; each becomes a
# group that draws the picture with its top left at (x, y), <width> wide (height by its aspect).
# Ids inside each picture get a prefix of their own, since every picture calls its gradients g1.
cmake_minimum_required(VERSION 3.20)

function(embed file x y width prefix out)
  file(READ "${ART}/${file}" svg)
  if(NOT svg MATCHES "<svg[^>]*viewBox=\"([^\"]+)\"[^>]*>")
    message(FATAL_ERROR "${ART}/${file}: no viewBox on its <svg> element")
  endif()
  string(REGEX REPLACE "[ ,]+" ";" box "${CMAKE_MATCH_1}")
  list(GET box 0 vx)
  list(GET box 1 vy)
  list(GET box 2 vw)
  string(REGEX REPLACE "\\..*$" "" vw "${vw}")  # whole pixels are plenty for a scale
  string(REGEX REPLACE "^.*<svg[^>]*>" "" body "${svg}")
  string(REGEX REPLACE "</svg>[ \t\r\n]*$" "" body "${body}")
  string(REGEX REPLACE "id=\"([^\"]+)\"" "id=\"${prefix}\\1\"" body "${body}")
  string(REPLACE "url(#" "url(#${prefix}" body "${body}")
  string(REPLACE "href=\"#" "href=\"#${prefix}" body "${body}")
  # CMake has integers only: the scale in millionths, written out as a decimal.
  math(EXPR micro "${width} * 1000000 / ${vw}")
  math(EXPR whole "${micro} / 1000000")
  math(EXPR frac "${micro} % 1000000 + 1000000")
  string(SUBSTRING "${frac}" 1 6 frac)
  set(scale "${whole}.${frac}")
  foreach(v vx vy)
    if(${v} MATCHES "^-")
      string(SUBSTRING "${${v}}" 1 -1 ${v})
    else()
      set(${v} "-${${v}}")
    endif()
  endforeach()
  set(${out} "<g transform=\"translate(${x} ${y}) scale(${scale}) translate(${vx} ${vy})\">${body}</g>" PARENT_SCOPE)
endfunction()

file(READ "${TEMPLATE}" icon)
set(n 0)
while(icon MATCHES "@ART:([^:@]+):([-0-9]+):([-0-9]+):([0-9]+)@")
  set(token "${CMAKE_MATCH_0}")
  math(EXPR n "${n} + 1")
  embed("${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}" "${CMAKE_MATCH_3}" "${CMAKE_MATCH_4}" "a${n}_" group)
  string(REPLACE "${token}" "${group}" icon "${icon}")
endwhile()
file(WRITE "${OUT}.tmp" "${icon}")
file(RENAME "${OUT}.tmp" "${OUT}")
