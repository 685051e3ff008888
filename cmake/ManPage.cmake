# Writes the man page balloonpop.6 from the README's option tables, so the page and the README say
# the same. Run as: cmake -DREADME=README.md -DOUT=balloonpop.6 -DVERSION=1.0.0 -DDATE=2027-01-04
#                         -P cmake/ManPage.cmake
file(READ ${README} text)
# List separators and brackets in the prose would split or join rows.
string(REPLACE ";" "<semicolon>" text "${text}")
string(REPLACE "[" "<open>" text "${text}")
string(REPLACE "]" "<close>" text "${text}")

# Markdown of one table cell as roff: code in bold, links as their text, roff's specials escaped.
function(to_roff out cell)
  string(STRIP "${cell}" cell)
  string(REPLACE "\\|" "|" cell "${cell}")
  string(REPLACE "\\" "\\e" cell "${cell}")
  string(REPLACE "-" "\\-" cell "${cell}")
  string(REGEX REPLACE "<open>([^<]*)<close>\\([^)]*\\)" "\\1" cell "${cell}")
  string(REGEX REPLACE "`([^`]*)`" "\\\\fB\\1\\\\fR" cell "${cell}")
  string(REPLACE "<semicolon>" ";" cell "${cell}")
  string(REPLACE "<open>" "[" cell "${cell}")
  string(REPLACE "<close>" "]" cell "${cell}")
  set(${out} "${cell}" PARENT_SCOPE)
endfunction()

# Every table row whose first cell starts with an option, in the README's order.
string(REGEX MATCHALL "\n\\| `--[^\n]*" rows "${text}")
if(NOT rows)
  message(FATAL_ERROR "no option rows in ${README}")
endif()
set(options "")
foreach(row ${rows})
  string(REGEX REPLACE "\\\\\\|" "<bar>" row "${row}")
  string(REGEX MATCH "^\n\\|([^|]*)\\|([^|]*)\\|$" matched "${row}")
  if(NOT matched)
    message(FATAL_ERROR "cannot read the option row:${row}")
  endif()
  string(REPLACE "<bar>" "\\|" name "${CMAKE_MATCH_1}")
  string(REPLACE "<bar>" "\\|" meaning "${CMAKE_MATCH_2}")
  to_roff(name "${name}")
  to_roff(meaning "${meaning}")
  string(APPEND options ".TP\n${name}\n${meaning}\n")
endforeach()

file(WRITE ${OUT} ".TH BALLOONPOP 6 \"${DATE}\" \"balloonpop ${VERSION}\" \"Games\"
.SH NAME
balloonpop \\- a balloon popping game for small children
.SH SYNOPSIS
.B balloonpop
.RI [ options ]
.SH DESCRIPTION
Balloons of several kinds rise up the screen and a child pops them with up to ten fingers at once
against a countdown. Without options the game opens its window; in the window a mouse is one
finger and a touch screen gives up to ten, Escape is the back key, F11 toggles fullscreen and F3
shows or hides the frame rate.
.PP
With \\fB\\-\\-headless\\fR the same game runs without a window or sound device at a fixed step,
driven by a script and writing a trace of what happened.
.SH OPTIONS
${options}.SH FILES
.TP
\\fI$XDG_DATA_HOME/balloonpop\\fR (\\fI~/.local/share/balloonpop\\fR)
The stored settings and best scores.
.TP
\\fI$XDG_CACHE_HOME/balloonpop\\fR (\\fI~/.cache/balloonpop\\fR)
The promotion catalogue downloaded last.
.SH EXIT STATUS
0 on success, 2 for a bad option or script, 1 for other failures.
")
