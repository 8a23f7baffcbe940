#pragma once
// The application's main function: creates the long-lived objects in order, runs
// the loop and saves the user's state; opens the files of the command line.
// Answers the process exit code.
struct CommandLineArguments;
int ApplicationMain(const CommandLineArguments& arguments);
