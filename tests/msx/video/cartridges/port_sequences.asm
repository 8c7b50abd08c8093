; Plays the port sequences of port_sequences.cpp on the video chip, keeping
; each byte read from port 98h at C100h on, in order.
        include "video.inc"

start:
        di
        in a, (vdp_control)
        ; VRAM: each byte its address's low byte XOR high byte.
        ld hl, 0
        call write_address
        ld d, 0
fill_high:
        ld e, 0
fill_low:
        ld a, e
        xor d
        out (vdp_data), a
        inc e
        jr nz, fill_low
        inc d
        ld a, d
        cp 40h
        jr nz, fill_high

        ld hl, port_steps
        ld de, records
next_step:
        ld a, (hl)
        inc hl
        ld c, (hl)
        inc hl
        cp 1
        jr z, write_control
        cp 2
        jr z, write_data
        cp 3
        jr z, read_data
        cp 4
        jr z, read_status
        ld a, 'V'
        ld (finished), a
stay:
        jr stay
write_control:
        ld a, c
        out (vdp_control), a
        jr next_step
write_data:
        ld a, c
        out (vdp_data), a
        jr next_step
read_data:
        in a, (vdp_data)
        ld (de), a
        inc de
        jr next_step
read_status:
        in a, (vdp_control)
        jr next_step

        include "port_sequences.inc"

        cartridge_end
