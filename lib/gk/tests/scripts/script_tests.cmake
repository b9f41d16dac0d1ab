# The player's tests on the demos and on the small target program: passing scripts, and scripts that
# must fail with the player's status 2 and a line naming the script line.
set(_s ${CMAKE_CURRENT_SOURCE_DIR}/tests/scripts)
foreach(t fill_main dialogs modeless messages snapshots)
  gk_script_test(NAME gk_script_demo_${t} PROGRAM gk_demo_core SCRIPT ${_s}/demo_${t}.gks ARGS demo.out)
endforeach()
gk_script_test(NAME gk_script_plot_demo PROGRAM gk_demo_plot SCRIPT ${_s}/plot_demo.gks)
gk_script_test(NAME gk_script_target_pointer PROGRAM gk_script_target SCRIPT ${_s}/target_pointer.gks)
gk_script_test(NAME gk_script_target_paste PROGRAM gk_script_target SCRIPT ${_s}/target_paste.gks)
gk_script_test(NAME gk_script_forms_grids_choosers PROGRAM gk_demo_forms SCRIPT ${_s}/forms_grids_choosers.gks
               ARGS forms.out)

# fail_<case>.gks run by <program> must fail with a line matching <regex>.
function(gk_failing_script case program regex)
  gk_script_test(NAME gk_script_fails_${case} PROGRAM ${program} SCRIPT ${_s}/fail_${case}.gks ARGS demo.out
                 ${ARGN} EXPECT_FAIL "fail_${case}.gks:${regex}")
endfunction()
gk_failing_script(wrong_value gk_demo_core
                  "3: FAIL: control 1002 of dialog 102 holds \"Lead sulphate\", expected \"Lead sulfate\"")
gk_failing_script(unexpected_box gk_demo_core "2: FAIL: unexpected message box \"Information Message\"")
gk_failing_script(unexpected_modal gk_demo_core "2: FAIL: unexpected \"Job Title\": modal dialog 103")
gk_failing_script(missing_control gk_demo_core "2: FAIL: dialog 102 has no control 1099")
gk_failing_script(box_never_came gk_demo_core "2: FAIL: the expected box \"Demo Question\" never came")
gk_failing_script(bad_line gk_demo_core "2: 'Lead': texts are written in double quotes")
gk_failing_script(moved_control gk_demo_core "6: FAIL: .*pixels differ.*difference image .*dialog_103.diff.png")
gk_failing_script(missing_golden gk_demo_core
                  "3: FAIL: golden image .*not_made_yet.png is missing; run with GK_UPDATE_GOLDEN=1")
gk_failing_script(blocked_by_modal gk_demo_core "4: FAIL: dialog 102 is blocked by modal dialog 103")
gk_failing_script(chooser_never_came gk_demo_forms "2: FAIL: no chooser came for this answer")
gk_failing_script(type_read_only gk_script_target "4: FAIL: control 1002 of dialog 101 takes no typing")
gk_failing_script(stall gk_script_target "2: FAIL: the program did not wait again within 1" ENV GK_STEP_TIMEOUT=1)
gk_failing_script(file_is_device gk_demo_core
                  "2: FAIL: file /dev/zero cannot be read: The file /dev/zero is a device, not a regular file")
# A log the player cannot write fails the run with the reason, never goes silent.
gk_script_test(NAME gk_script_fails_log_unwritable PROGRAM gk_script_target SCRIPT ${_s}/target_pointer.gks LOG /dev/full
               EXPECT_FAIL "gk: cannot write the script log /dev/full: No space left on device")
# A program that crashes under the player fails its test, never passes it.
gk_script_test(NAME gk_script_fails_crash PROGRAM gk_script_target SCRIPT ${_s}/fail_crash.gks)
set_tests_properties(gk_script_fails_crash PROPERTIES WILL_FAIL TRUE)

# Under a virtual X server on the xcb platform: the wrapper itself, until the OpenGL tests arrive.
gk_script_test(NAME gk_script_demo_xcb PROGRAM gk_demo_core SCRIPT ${_s}/demo_xcb.gks ARGS demo.out GL)

# gk_imgdiff's exit status: 0 a match, 1 a mismatch (with its difference image), 2 unreadable input.
set(_g ${CMAKE_CURRENT_SOURCE_DIR}/tests/golden)
set(_d ${CMAKE_BINARY_DIR}/gk-runs)
foreach(c "match|0|${_g}/demo_dialog_103.png" "mismatch|1|${_g}/demo_dialog_103_moved.png"
          "unreadable|2|${_g}/no_such_image.png")
  string(REPLACE "|" ";" c "${c}")
  list(GET c 0 name)
  list(GET c 1 status)
  list(GET c 2 golden)
  add_test(NAME gk_imgdiff_${name}
           COMMAND sh -c "\"$0\" \"$1\" \"$2\" --diff \"$3\"; test $? -eq ${status}" $<TARGET_FILE:gk_imgdiff>
                   ${_g}/demo_dialog_103.png ${golden} ${_d}/imgdiff_${name}.diff.png)
  set_tests_properties(gk_imgdiff_${name} PROPERTIES LABELS gui)
endforeach()
