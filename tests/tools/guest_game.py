"""The game configuration the program tests hand the program: our guest
program as the game's executable at 0x80010000, on the discs given."""


def game_toml(name, exe, discs, text_size="800"):
    """game.toml text for a guest program named exe on the disc images discs."""
    listed = ", ".join('"%s"' % d for d in discs)
    return ("[game]\nname = \"%s\"\nid = \"\"\nexe = \"%s\"\nload_address = \"80010000\"\n"
            "text_size = \"%s\"\nentry_pc = \"0x80010000\"\nstack_base = \"801FFF00\"\n"
            "discs = [%s]\n\n[recompiler]\nseeds = \"seeds.txt\"\n") % (name, exe, text_size, listed)


def install_program(folder, program, bios_image):
    """Copies the program into folder with the BIOS image where it looks
    for it (bios/vidavivo.bin); returns the copied program's path."""
    import os
    import shutil
    os.makedirs(os.path.join(folder, "bios"), exist_ok=True)
    exe = os.path.join(folder, "corvane")
    shutil.copy(program, exe)
    shutil.copy(bios_image, os.path.join(folder, "bios", "vidavivo.bin"))
    return exe
