/*
 * Entry point: runs the program on the GTK backend's default builder.
 */
#include "framework/gtk/backend.hpp"
#include "main/app_main.hpp"

int main() { return tessvane::shell::app_main(tessvane::framework::gtk::default_builder()); }
