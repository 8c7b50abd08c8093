; VRAM across changes of register 1's bit 7 (16 K or 4 K DRAMs): noise
; written in 16 K mode, read back in 4 K mode; more noise written in 4 K
; mode, read back in 16 K mode. The reads are kept at C100h on, 16 bytes
; from each address of `read_addresses` in each mode; VRAM is left in 16 K
; mode's order, the display blanked.
        include "video.inc"

start:
        di
        call settle
        set_register 1, 80h
        ld hl, 0000h
        ld bc, 4000h
        ld de, 1234h
        call noise_to_vram
        set_register 1, 00h
        ld de, records
        call read_back
        ld hl, 0000h
        ld bc, 2000h
        ld de, 0ACE1h
        call noise_to_vram
        set_register 1, 80h
        ld de, records + 100h
        call read_back
        jp finish

; 16 bytes from each of the addresses to DE on.
read_back:
        ld hl, read_addresses
read_back_next:
        ld c, (hl)
        inc hl
        ld a, (hl)
        inc hl
        cp 0FFh
        ret z
        ld b, a
        ld a, c
        out (vdp_control), a
        ld a, b
        out (vdp_control), a
        ld b, 16
read_back_byte:
        in a, (vdp_data)
        ld (de), a
        inc de
        djnz read_back_byte
        jr read_back_next

read_addresses:
        dw 0000h, 0038h, 00F8h, 0FF8h, 1000h, 1FB8h, 2038h, 3FF0h, 0FFFFh

        cartridge_end
