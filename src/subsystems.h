#pragma once

// Registers the installer of every subsystem the program has with the main window, in the
// order they bind their commands. The program and the tests of the whole program share it.
void registerSubsystems();
