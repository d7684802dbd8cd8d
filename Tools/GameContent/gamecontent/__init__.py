"""The game's content, written by subsystem: each module places the classes of its Game/ folder."""
