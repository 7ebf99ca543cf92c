#pragma once

class Workspace;

// Adds the Tools menu's small tools to a main window (a subsystem installer): the ASCII
// table, the error code list, the colour picker, the calculator and the number converter.
void installSmallTools(Workspace &ws);
