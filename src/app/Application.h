#pragma once

// Starts the application: builds the window and runs the event loop.
int runApplication(int argc, char** argv);
