# Draws the AppStream screenshots with the game itself (cmake -P, run by the build):
#   -DGAME=<tankful> -DSRC=<packaging/screenshots> -DOUT=<folder>
# A fresh store from SRC/store.json, then SRC/screenshots.script headless in OUT; the game's
# picture cache goes into OUT too, never into the user's.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
set(ENV{XDG_CACHE_HOME} ${OUT}/cache)
set(ENV{XDG_DATA_HOME} ${OUT}/data)
set(ENV{XDG_STATE_HOME} ${OUT}/state)
execute_process(COMMAND ${GAME} prefs import ${SRC}/store.json --prefs ${OUT}/store.sqlite
  WORKING_DIRECTORY ${OUT} OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${GAME} --headless --start-scene Tank --prefs ${OUT}/store.sqlite
  --script ${SRC}/screenshots.script
  WORKING_DIRECTORY ${OUT} OUTPUT_QUIET ERROR_QUIET COMMAND_ERROR_IS_FATAL ANY)
foreach(shot tank shop)
  if(NOT EXISTS ${OUT}/${shot}.png)
    message(FATAL_ERROR "the screenshot ${shot}.png was not drawn")
  endif()
endforeach()
