#pragma once

// The program's user-interface font, set once on the application before any window opens.
// Every dialog and form is laid out so that its texts fit in this font.
void ApplyProgramFont();
