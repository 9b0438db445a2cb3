#pragma once
// File > Import/Export > "Export All Ram Data to File": the registers chosen
// in the register selection (those with a stored image), each written to its
// memory-image file, with the results window.

void mnuExportAllRam_Click();
