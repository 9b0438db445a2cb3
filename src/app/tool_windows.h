#pragma once
// Installs the openers of the database tools and file commands (src/tools)
// under their menu items' names, and the hooks those commands call back through.

void installToolWindows();
