# Writes the manual page of velka-tool from the program's own help texts, so that it always
# describes exactly the commands the program has.
#   cmake -DTOOL=<velka-tool> -DVERSION=<version> -DOUTPUT=<velka-tool.1> -P manpage.cmake

# Text as roff shows it verbatim.
function(roff_verbatim text result_var)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  # A line starting with a dot or an apostrophe would be a request.
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  set(${result_var} "${text}" PARENT_SCOPE)
endfunction()

function(tool_help result_var)
  execute_process(COMMAND ${TOOL} ${ARGN} OUTPUT_VARIABLE help RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "velka-tool ${ARGN} failed")
  endif()
  string(STRIP "${help}" help)
  set(${result_var} "${help}" PARENT_SCOPE)
endfunction()

tool_help(overview --help)
# The commands are the first words of the lines indented by two blanks after "commands:".
string(REGEX REPLACE ".*\ncommands:\n" "" listing "${overview}")
string(REGEX REPLACE "\n\n.*" "" listing "${listing}")
string(REGEX MATCHALL "(^|\n)  [a-z][a-z-]*" commands "${listing}")
list(TRANSFORM commands STRIP)
list(REMOVE_DUPLICATES commands)
if(NOT commands)
  message(FATAL_ERROR "no commands found in the output of velka-tool --help")
endif()

roff_verbatim("${overview}" overview)
string(CONCAT page
  ".TH VELKA-TOOL 1 \"\" \"velka-tool ${VERSION}\" \"User Commands\"\n"
  ".SH NAME\n"
  "velka-tool \\- edit and convert the image libraries of the Velka game from the command line\n"
  ".SH SYNOPSIS\n"
  ".B velka-tool\n"
  "[\\fB\\-\\-password\\fR \\fIPW\\fR] \\fICOMMAND\\fR ...\n"
  ".SH DESCRIPTION\n"
  "velka-tool does the work of velka-editor(1) in scripts: it lists, exports, imports, converts and\n"
  "edits WIL, WIS, WZL and DATA image libraries. Its messages are English.\n"
  ".PP\n.nf\n${overview}\n.fi\n"
  ".SH COMMANDS\n")
foreach(command ${commands})
  tool_help(help ${command} --help)
  roff_verbatim("${help}" help)
  string(APPEND page ".SS ${command}\n.nf\n${help}\n.fi\n")
endforeach()
string(APPEND page ".SH SEE ALSO\nvelka-editor(1)\n")
file(WRITE ${OUTPUT} "${page}")
