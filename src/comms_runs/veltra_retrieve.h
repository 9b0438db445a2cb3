#pragma once
// The retrieve run of one register: the nineteen retrieve steps chosen on the
// Retrieve tab, in one fixed order, one result line per step (module frmMain,
// VeltraRetrieve). Each step that writes the database runs in one
// transaction on workspace 0, committed when its request succeeds.
//
// The caller has set up currentComms and CommsParams for the register, run
// the communications test (which passed), opened the results window and
// cleared userAborted.
void VeltraRetrieve();
