#pragma once
// The X server's resource database text (the RESOURCE_MANAGER property that
// xrdb sets), as "name:\tvalue" lines.

// A malloc'd copy of the text, or null without an X display or resources.
// Once the window exists they come through its own connection.
char* SystemReadXResources();
