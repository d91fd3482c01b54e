# The installed app's maskable icon: the game's icon on a full square of the page's colour, small
# enough that a phone's round or squircle mask never cuts into it.
#   cmake -DIN=<icon.svg> -DOUT=<maskable.svg> -P MaskableIcon.cmake
cmake_minimum_required(VERSION 3.20)
file(READ "${IN}" svg)
string(REPLACE "width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">"
  "width=\"384\" height=\"384\" viewBox=\"-64 -64 384 384\"><rect x=\"-64\" y=\"-64\" width=\"384\" height=\"384\" fill=\"#0b2a40\"/>"
  out "${svg}")
if(out STREQUAL svg)
  message(FATAL_ERROR "${IN}: not the 256 x 256 icon this script expects")
endif()
file(WRITE "${OUT}" "${out}")
