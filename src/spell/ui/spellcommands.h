#pragma once

class TfrmMain;

// Adds Spell Check and Thesaurus to a main window (a subsystem installer).
void installSpellCommands(TfrmMain *window);
