#pragma once

class Workspace;

// Binds the Text menu's HTML commands: Convert To HTML, Remove HTML Tags, Extract E-mail
// Addresses, Extract URLs and HTML Tidy.
void installHtmlCommands(Workspace &ws);
