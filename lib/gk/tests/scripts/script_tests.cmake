# The player's tests on the demo and on the small target program: passing scripts, and scripts that
# must fail with the player's status 2 and a line naming the script line.
set(_s ${CMAKE_CURRENT_SOURCE_DIR}/tests/scripts)
foreach(t fill_main dialogs modeless messages snapshots)
  gk_script_test(NAME gk_script_demo_${t} PROGRAM gk_demo_core SCRIPT ${_s}/demo_${t}.gks ARGS demo.out)
endforeach()
gk_script_test(NAME gk_script_target_pointer PROGRAM gk_script_target SCRIPT ${_s}/target_pointer.gks)

gk_script_test(NAME gk_script_fails_wrong_value PROGRAM gk_demo_core SCRIPT ${_s}/fail_wrong_value.gks
               EXPECT_FAIL "fail_wrong_value.gks:3: FAIL: control 1002 of dialog 102 holds \"Lead sulphate\", expected \"Lead sulfate\"")
gk_script_test(NAME gk_script_fails_unexpected_box PROGRAM gk_demo_core SCRIPT ${_s}/fail_unexpected_box.gks
               EXPECT_FAIL "fail_unexpected_box.gks:2: FAIL: unexpected message box \"Information Message\"")
gk_script_test(NAME gk_script_fails_unexpected_modal PROGRAM gk_demo_core SCRIPT ${_s}/fail_unexpected_modal.gks
               EXPECT_FAIL "fail_unexpected_modal.gks:2: FAIL: unexpected \"Job Title\": modal dialog 103")
gk_script_test(NAME gk_script_fails_missing_control PROGRAM gk_demo_core SCRIPT ${_s}/fail_missing_control.gks
               EXPECT_FAIL "fail_missing_control.gks:2: FAIL: dialog 102 has no control 1099")
gk_script_test(NAME gk_script_fails_box_never_came PROGRAM gk_demo_core SCRIPT ${_s}/fail_box_never_came.gks
               EXPECT_FAIL "fail_box_never_came.gks:2: FAIL: the expected box \"Demo Question\" never came")
gk_script_test(NAME gk_script_fails_bad_line PROGRAM gk_demo_core SCRIPT ${_s}/fail_bad_line.gks
               EXPECT_FAIL "fail_bad_line.gks:2: 'Lead': texts are written in double quotes")
gk_script_test(NAME gk_script_fails_moved_control PROGRAM gk_demo_core SCRIPT ${_s}/fail_moved_control.gks
               EXPECT_FAIL "fail_moved_control.gks:6: FAIL: .*pixels differ.*difference image .*dialog_103.diff.png")
gk_script_test(NAME gk_script_fails_stall PROGRAM gk_script_target SCRIPT ${_s}/fail_stall.gks
               ENV GK_STEP_TIMEOUT=1
               EXPECT_FAIL "fail_stall.gks:2: FAIL: the program did not wait again within 1")
gk_script_test(NAME gk_script_fails_crash PROGRAM gk_script_target SCRIPT ${_s}/fail_crash.gks)
set_tests_properties(gk_script_fails_crash PROPERTIES WILL_FAIL TRUE)

# Under a virtual X server on the xcb platform: the wrapper itself, until the OpenGL tests arrive.
gk_script_test(NAME gk_script_demo_xcb PROGRAM gk_demo_core SCRIPT ${_s}/demo_xcb.gks ARGS demo.out GL)
gk_script_test(NAME gk_script_fails_missing_golden PROGRAM gk_demo_core SCRIPT ${_s}/fail_missing_golden.gks
               EXPECT_FAIL "fail_missing_golden.gks:3: FAIL: golden image .*not_made_yet.png is missing; run with GK_UPDATE_GOLDEN=1")
gk_script_test(NAME gk_script_fails_blocked_by_modal PROGRAM gk_demo_core SCRIPT ${_s}/fail_blocked_by_modal.gks
               EXPECT_FAIL "fail_blocked_by_modal.gks:4: FAIL: dialog 102 is blocked by modal dialog 103")

# The cell and chooser steps on the forms demo.
gk_script_test(NAME gk_script_forms_grids_choosers PROGRAM gk_demo_forms SCRIPT ${_s}/forms_grids_choosers.gks
               ARGS forms.out)
gk_script_test(NAME gk_script_fails_chooser_never_came PROGRAM gk_demo_forms SCRIPT ${_s}/fail_chooser_never_came.gks
               ARGS forms.out EXPECT_FAIL "fail_chooser_never_came.gks:2: FAIL: no chooser came for this answer")
