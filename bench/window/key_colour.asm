; The key-to-picture cartridge: the whole picture (the screen blanked, so
; all of it is the backdrop) white while SPACE is held and magenta, a colour
; the BIOS's logo does not show, while it is not; the backdrop register
; written the moment the keyboard row is read, and the row read all the
; time. A steady 440 Hz tone plays on channel A
; throughout, so that a gap in the sound shows as silence.
        include "video.inc"

space_row       equ 8
space_bit       equ 0

start:
        di
        set_register 1, 80h     ; 16 KB, the picture blanked
        set_register 7, 0Dh
        ld hl, tone
        ld c, 0
write_tone:
        ld a, c
        out (0A0h), a
        ld a, (hl)
        out (0A1h), a
        inc hl
        inc c
        ld a, c
        cp 11
        jr nz, write_tone
poll:
        in a, (0AAh)
        and 0F0h
        or space_row
        out (0AAh), a
        in a, (0A9h)
        bit space_bit, a
        ld a, 0Dh               ; magenta
        jr nz, show
        ld a, 0Fh               ; white
show:
        out (vdp_control), a
        ld a, 80h + 7
        out (vdp_control), a
        jr poll

; Registers 0-10: channel A at 440 Hz (period FEh), the others silent, the
; mixer's tone A alone, A at full volume.
tone:
        db 0FEh, 0, 0, 0, 0, 0, 0, 0BEh, 15, 0, 0

        cartridge_end
