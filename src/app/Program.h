#pragma once

// The program block: start-up, the main window and the message loop.
int quindarMain(int argc, char** argv);
