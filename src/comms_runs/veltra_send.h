#pragma once
// The send run of one register: every data group ticked on the Send tab, in
// one fixed order, one result line per step (module frmMain, VeltraSend).
//
// The caller has set up currentComms and CommsParams for the register, run
// the communications test (which passed), opened the results window and
// cleared userAborted.
void VeltraSend();
