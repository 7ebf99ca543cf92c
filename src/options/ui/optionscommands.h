#pragma once

class Workspace;

// Options, Configure User Tools, the user tools' menu items and Run DOS Command.
void installOptionsCommands(Workspace &ws);
