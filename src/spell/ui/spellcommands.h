#pragma once

class Workspace;

// Adds Spell Check and Thesaurus to a main window (a subsystem installer).
void installSpellCommands(Workspace &ws);
