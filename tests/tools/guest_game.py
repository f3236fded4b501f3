"""The game configuration the program tests hand the program: our guest
program as the game's executable at 0x80010000, on the discs given."""


def game_toml(name, exe, discs, text_size="800"):
    """game.toml text for a guest program named exe on the disc images discs."""
    listed = ", ".join('"%s"' % d for d in discs)
    return ("[game]\nname = \"%s\"\nid = \"\"\nexe = \"%s\"\nload_address = \"80010000\"\n"
            "text_size = \"%s\"\nentry_pc = \"0x80010000\"\nstack_base = \"801FFF00\"\n"
            "discs = [%s]\n\n[recompiler]\nseeds = \"seeds.txt\"\n") % (name, exe, text_size, listed)
